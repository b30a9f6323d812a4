#pragma once

#include "core/command.hpp"
#include "shell/shell.hpp"

namespace vantrel::sessions {

// "choose_export_path" {suggestedName}: the desktop's save dialog, answered with {"path": the
// chosen path, or null when the user cancelled}. The page then exports to that path.
Command choose_export_path_command(shell::Shell& shell);

}  // namespace vantrel::sessions
