#pragma once

#include <memory>

#include "ble/central.hpp"
#include "launch/start_at_login_command.hpp"
#include "outputs/output_ports.hpp"
#include "sessions/session_ports.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// The start-up sequence on the given shell, Bluetooth central, start-at-login entry and the
// ports of the outputs and of the session record: handlers, shared state, setup hook,
// dispatcher, build, then the event loop. Returns the process exit status. Without an entry's locator the start-at-login switch reports
// that there is none; without the outputs' ports every output stays off; without the session
// record's, nothing is recorded.
int run_application(shell::Shell& shell, shell::AppConfig config,
                    std::shared_ptr<ble::Central> central,
                    launch::AutostartLocator start_at_login = &launch::no_autostart_entry,
                    outputs::OutputPorts output_ports = {},
                    sessions::SessionPorts session_ports = {});

}  // namespace vantrel::app
