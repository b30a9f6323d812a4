/*
 * Forwards every call to a store that the first call creates, so constructing this object opens
 * nothing. All methods reach that store through opened(), which takes no lock: calls must come
 * from one thread.
 */
#include "sessions/store_opened_on_first_use.hpp"

namespace vantrel::sessions {

// Const so that state() can use it, which is why store_ is mutable. The first result is kept for
// good: a store that came back unavailable is not opened again. open_ must return a store, never
// null, since the result is dereferenced at once.
SessionStore& StoreOpenedOnFirstUse::opened() const {
  if (!store_) store_ = open_();
  return *store_;
}

// Even asking for the state opens the store.
StoreState StoreOpenedOnFirstUse::state() const { return opened().state(); }

Result<std::int64_t> StoreOpenedOnFirstUse::begin_session(std::uint64_t started_ms,
                                                          const std::string& device_id,
                                                          const std::optional<std::string>& device_name) {
  return opened().begin_session(started_ms, device_id, device_name);
}

Result<Done> StoreOpenedOnFirstUse::append(std::int64_t session, std::span<const RecordedSample> samples,
                                           std::span<const SessionGap> gaps) {
  return opened().append(session, samples, gaps);
}

Result<Done> StoreOpenedOnFirstUse::note_battery(std::int64_t session, std::uint8_t level) {
  return opened().note_battery(session, level);
}

Result<Done> StoreOpenedOnFirstUse::note_device_info(std::int64_t session, const DeviceInfo& info) {
  return opened().note_device_info(session, info);
}

Result<Done> StoreOpenedOnFirstUse::close_session(std::int64_t session) {
  return opened().close_session(session);
}

Result<std::vector<SessionSummary>> StoreOpenedOnFirstUse::list_sessions() {
  return opened().list_sessions();
}

Result<SessionDetail> StoreOpenedOnFirstUse::session(std::int64_t id) { return opened().session(id); }

Result<bool> StoreOpenedOnFirstUse::delete_session(std::int64_t id) {
  return opened().delete_session(id);
}

Result<std::uint64_t> StoreOpenedOnFirstUse::delete_sessions_before(std::uint64_t cutoff_ms) {
  return opened().delete_sessions_before(cutoff_ms);
}

}  // namespace vantrel::sessions
