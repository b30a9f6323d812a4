#pragma once

#include "core/result.hpp"
#include "shell/app_config.hpp"
#include "shell/shell.hpp"
#include "shell/window.hpp"

namespace vantrel::app {

// A later start hands over to the instance that runs already and ends. It asks that instance to
// show itself only when it would show a window of its own: a start in the background (at login)
// leaves the running instance as it is.
bool asks_running_instance_to_show(const shell::AppConfig& config);

// The application was started again while it runs: the user wants its main window. It comes into
// view, built anew from its configuration when the user had closed it, shown even when this run
// started in the background. Fails only when the window cannot be built again.
Result<Done> show_main_window_for_another_start(shell::Shell& shell,
                                                const shell::WindowSpec& main_window);

}  // namespace vantrel::app
