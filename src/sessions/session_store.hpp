#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "core/result.hpp"
#include "sessions/session_records.hpp"

namespace vantrel::sessions {

// How far the store can be used: the live view never depends on it.
enum class StoreAccess { writable, read_only, unavailable };

struct StoreState {
  StoreAccess access = StoreAccess::unavailable;
  // Why it is not writable, in the user's words; none when it is.
  std::optional<std::string> problem;
  std::string location;
};

// Where the sessions are kept. Every call is one transaction, committed when it returns; calls
// come from one thread at a time.
class SessionStore {
public:
  virtual ~SessionStore() = default;

  virtual StoreState state() const = 0;

  // A new open session, starting at its first sample.
  virtual Result<std::int64_t> begin_session(std::uint64_t started_ms, const std::string& device_id,
                                             const std::optional<std::string>& device_name) = 0;
  // Samples, gaps and the sensor's facts that arrived since the last call, kept together.
  virtual Result<Done> append(std::int64_t session, std::span<const RecordedSample> samples,
                              std::span<const SessionGap> gaps) = 0;
  virtual Result<Done> note_battery(std::int64_t session, std::uint8_t level) = 0;
  virtual Result<Done> note_device_info(std::int64_t session, const DeviceInfo& info) = 0;
  virtual Result<Done> close_session(std::int64_t session) = 0;

  // Newest first.
  virtual Result<std::vector<SessionSummary>> list_sessions() = 0;
  virtual Result<SessionDetail> session(std::int64_t id) = 0;
  // Whether there was such a session.
  virtual Result<bool> delete_session(std::int64_t id) = 0;
  // Removes the sessions that started before `cutoff_ms`; how many went.
  virtual Result<std::uint64_t> delete_sessions_before(std::uint64_t cutoff_ms) = 0;
};

}  // namespace vantrel::sessions
