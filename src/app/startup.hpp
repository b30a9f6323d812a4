#pragma once

#include <memory>

#include "ble/central.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// The start-up sequence on the given shell and Bluetooth central: handlers, shared state, setup
// hook, dispatcher, build, then the event loop. Returns the process exit status.
int run_application(shell::Shell& shell, shell::AppConfig config,
                    std::shared_ptr<ble::Central> central);

}  // namespace vantrel::app
