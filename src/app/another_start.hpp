#pragma once

#include "core/result.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace vantrel::app {

// The application was started again while it runs: the user wants its main window. It comes into
// view, built anew from its configuration when the user had closed it, shown even when this run
// started in the background. Fails only when the window cannot be built again.
Result<Done> show_main_window_for_another_start(shell::Shell& shell,
                                                const shell::WindowSpec& main_window);

}  // namespace vantrel::app
