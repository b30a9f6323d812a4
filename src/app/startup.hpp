#pragma once

#include <memory>

#include "ble/central.hpp"
#include "launch/start_at_login_command.hpp"
#include "outputs/osc_sender.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// The start-up sequence on the given shell, Bluetooth central, start-at-login entry and OSC
// sender: handlers, shared state, setup hook, dispatcher, build, then the event loop. Returns the
// process exit status. Without an entry's locator the start-at-login switch reports that there
// is none; without an OSC sender the OSC output does.
int run_application(shell::Shell& shell, shell::AppConfig config,
                    std::shared_ptr<ble::Central> central,
                    launch::AutostartLocator start_at_login = &launch::no_autostart_entry,
                    outputs::OscSenderOpener open_osc = &outputs::no_osc_sender);

}  // namespace vantrel::app
