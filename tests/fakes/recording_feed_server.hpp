#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "outputs/feed_server.hpp"

namespace vantrel::testing {

// The feed's port as a test scripts it: every port opened, every message published in order,
// the site of the server open now (to ask it as a client would); an open fails as the test sets.
class RecordingFeedServer {
public:
  outputs::FeedServerOpener opener() {
    return [this](std::uint16_t port, const outputs::FeedSite& site, const outputs::FeedLimits&)
               -> std::variant<std::unique_ptr<outputs::FeedServer>, outputs::FeedOpenFailure> {
      std::lock_guard lock{mutex_};
      opened_.push_back(port);
      if (open_failure_) return *open_failure_;
      site_ = &site;
      return std::unique_ptr<outputs::FeedServer>{std::make_unique<Server>(*this)};
    };
  }

  void fail_opens(std::optional<outputs::FeedOpenFailure> failure) {
    std::lock_guard lock{mutex_};
    open_failure_ = std::move(failure);
  }
  std::vector<std::uint16_t> opened() const {
    std::lock_guard lock{mutex_};
    return opened_;
  }
  std::vector<std::string> published() const {
    std::lock_guard lock{mutex_};
    return published_;
  }
  // The answer of the server open now; none while no server is open.
  std::optional<outputs::FeedAnswer> ask(const outputs::FeedRequest& request) const {
    const outputs::FeedSite* site = nullptr;
    {
      std::lock_guard lock{mutex_};
      site = site_;
    }
    if (!site) return std::nullopt;
    return site->answer(request);
  }

private:
  class Server final : public outputs::FeedServer {
  public:
    explicit Server(RecordingFeedServer& owner) : owner_(owner) {}
    ~Server() override {
      std::lock_guard lock{owner_.mutex_};
      owner_.site_ = nullptr;
    }
    void publish(std::string message) override {
      std::lock_guard lock{owner_.mutex_};
      owner_.published_.push_back(std::move(message));
    }

  private:
    RecordingFeedServer& owner_;
  };

  mutable std::mutex mutex_;
  std::vector<std::uint16_t> opened_;
  std::vector<std::string> published_;
  std::optional<outputs::FeedOpenFailure> open_failure_;
  const outputs::FeedSite* site_ = nullptr;
};

}  // namespace vantrel::testing
