#pragma once

#include <string>

#include "sessions/session_records.hpp"

namespace vantrel::sessions {

// "time,bpm,rr_ms": one row per sample, its time in UTC (ISO 8601, milliseconds), the RR intervals
// it carried in whole milliseconds, separated by spaces (none: an empty field).
std::string session_csv(const SessionDetail& session);

// A moment as the CSV writes it: "2026-12-18T07:47:01.123Z".
std::string utc_time_text(std::uint64_t time_ms);

}  // namespace vantrel::sessions
