#pragma once

#include "core/json.hpp"
#include "sessions/session_records.hpp"
#include "sessions/session_store.hpp"

namespace vantrel::sessions {

// The records the history view reads. Times in ms since the Unix epoch; RR intervals in ms.
Json to_json(const SessionSummary& summary);
Json to_json(const SessionDetail& session);
Json to_json(const StoreState& state);

}  // namespace vantrel::sessions
