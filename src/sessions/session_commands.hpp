#pragma once

#include <vector>

#include "core/command.hpp"
#include "sessions/session_recording.hpp"

namespace vantrel::sessions {

// "list_sessions", "get_session" {id}, "export_session_csv" {id, path}, "delete_session" {id},
// "get_session_settings" and "set_session_settings". Each runs on the store's thread and answers
// from there; the UI thread never waits on the disk.
std::vector<Command> session_commands(SessionRecording& recording);

}  // namespace vantrel::sessions
