#pragma once

#include "shell/shell.hpp"

namespace vantrel::displays {

// Brings the main window into view: shown, restored from minimised and focused, which raises it.
// Each step is cosmetic, so a failing one does not stop the next. Nothing happens when there is
// no main window.
void bring_main_window_forward(shell::Shell& shell);

}  // namespace vantrel::displays
