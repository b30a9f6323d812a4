#pragma once

#include <functional>
#include <memory>

#include "sessions/session_store.hpp"

namespace vantrel::sessions {

// A store opened by its first call, on the thread that alone uses it. The database is held by
// the running instance: a start that only hands over to it must not wait on the file first.
class StoreOpenedOnFirstUse final : public SessionStore {
public:
  explicit StoreOpenedOnFirstUse(std::function<std::unique_ptr<SessionStore>()> open)
      : open_(std::move(open)) {}

  StoreState state() const override;
  Result<std::int64_t> begin_session(std::uint64_t started_ms, const std::string& device_id,
                                     const std::optional<std::string>& device_name) override;
  Result<Done> append(std::int64_t session, std::span<const RecordedSample> samples,
                      std::span<const SessionGap> gaps) override;
  Result<Done> note_battery(std::int64_t session, std::uint8_t level) override;
  Result<Done> note_device_info(std::int64_t session, const DeviceInfo& info) override;
  Result<Done> close_session(std::int64_t session) override;
  Result<std::vector<SessionSummary>> list_sessions() override;
  Result<SessionDetail> session(std::int64_t id) override;
  Result<bool> delete_session(std::int64_t id) override;
  Result<std::uint64_t> delete_sessions_before(std::uint64_t cutoff_ms) override;

private:
  SessionStore& opened() const;

  std::function<std::unique_ptr<SessionStore>()> open_;
  mutable std::unique_ptr<SessionStore> store_;
};

}  // namespace vantrel::sessions
