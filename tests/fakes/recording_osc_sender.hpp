/*
 * Takes the place of a network peer for OSC: the opener hands out senders that write into the
 * receiver's own lists. Opens, sends, scripted failures and reads share one mutex, so a test may
 * change a failure while another thread sends. The opener and its senders hold a bare pointer or
 * reference to the receiver, which must therefore outlive them and stay where it is.
 */
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "outputs/osc_sender.hpp"

namespace vantrel::testing {

// The OSC port as a test scripts it: every open and every message sent, in order and with the
// time it was sent; an open or a send fails with the text the test sets.
class RecordingOscReceiver {
public:
  struct Received {
    outputs::OscMessage message;
    std::chrono::steady_clock::time_point at;
  };

  outputs::OscSenderOpener opener() {
    return [this](const std::string& host, std::uint16_t port)
               -> Result<std::unique_ptr<outputs::OscSender>> {
      std::lock_guard lock{mutex_};
      // Kept before the failure is looked at, so a refused open is listed too.
      opened_.push_back(host + ":" + std::to_string(port));
      if (open_failure_) return Error{*open_failure_};
      return std::unique_ptr<outputs::OscSender>{std::make_unique<Sender>(*this)};
    };
  }

  void fail_opens(std::optional<std::string> why) {
    std::lock_guard lock{mutex_};
    open_failure_ = std::move(why);
  }
  void fail_sends(std::optional<std::string> why) {
    std::lock_guard lock{mutex_};
    send_failure_ = std::move(why);
  }

  std::vector<std::string> opened() const {
    std::lock_guard lock{mutex_};
    return opened_;
  }
  std::vector<Received> received() const {
    std::lock_guard lock{mutex_};
    return received_;
  }
  std::vector<outputs::OscMessage> messages() const {
    std::vector<outputs::OscMessage> messages;
    // received() locks and copies; locking here as well would lock mutex_ twice on one thread.
    for (const auto& each : received()) messages.push_back(each.message);
    return messages;
  }

private:
  class Sender : public outputs::OscSender {
  public:
    explicit Sender(RecordingOscReceiver& receiver) : receiver_(receiver) {}
    Result<Done> send(const outputs::OscMessage& message) override {
      std::lock_guard lock{receiver_.mutex_};
      // A refused send returns before the message is stored, so received_ holds successful sends
      // only.
      if (receiver_.send_failure_) return Error{*receiver_.send_failure_};
      receiver_.received_.push_back({message, std::chrono::steady_clock::now()});
      return Done{};
    }

  private:
    RecordingOscReceiver& receiver_;
  };

  mutable std::mutex mutex_;
  std::optional<std::string> open_failure_;
  std::optional<std::string> send_failure_;
  std::vector<std::string> opened_;
  std::vector<Received> received_;
};

}  // namespace vantrel::testing
