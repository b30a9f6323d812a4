/*
 * Stands in where no records can be kept: it holds no data and touches no file. Writes and the
 * lookup of a single session fail with one fixed reason, which state() reports too.
 */
#include "sessions/session_ports.hpp"

namespace vantrel::sessions {
namespace {

constexpr const char* not_kept = "此系统不保存记录";

class UnavailableSessionStore final : public SessionStore {
public:
  StoreState state() const override { return {StoreAccess::unavailable, not_kept, {}}; }
  Result<std::int64_t> begin_session(std::uint64_t, const std::string&,
                                     const std::optional<std::string>&) override {
    return Error{not_kept};
  }
  Result<Done> append(std::int64_t, std::span<const RecordedSample>, std::span<const SessionGap>) override {
    return Error{not_kept};
  }
  Result<Done> note_battery(std::int64_t, std::uint8_t) override { return Error{not_kept}; }
  Result<Done> note_device_info(std::int64_t, const DeviceInfo&) override { return Error{not_kept}; }
  Result<Done> close_session(std::int64_t) override { return Error{not_kept}; }
  // An empty list rather than an error, so callers can treat it as a history without sessions.
  Result<std::vector<SessionSummary>> list_sessions() override { return std::vector<SessionSummary>{}; }
  Result<SessionDetail> session(std::int64_t) override { return Error{not_kept}; }
  // Deleting succeeds with nothing deleted, the same answer as for an id that does not exist.
  Result<bool> delete_session(std::int64_t) override { return false; }
  Result<std::uint64_t> delete_sessions_before(std::uint64_t) override { return std::uint64_t{0}; }
};

}  // namespace

std::unique_ptr<SessionStore> no_session_store() { return std::make_unique<UnavailableSessionStore>(); }

}  // namespace vantrel::sessions
