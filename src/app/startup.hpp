#pragma once

#include "shell/shell.hpp"

namespace vantrel::app {

// The start-up sequence on the given shell: handlers, shared state, setup hook, dispatcher,
// build, then the event loop. Returns the process exit status.
int run_application(shell::Shell& shell, shell::AppConfig config);

}  // namespace vantrel::app
