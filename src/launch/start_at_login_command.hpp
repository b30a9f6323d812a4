#pragma once

#include <functional>
#include "core/command.hpp"
#include "launch/autostart_file.hpp"

namespace vantrel::launch {

// Finds the entry the command works on; asked anew on every call. The platform supplies it: only
// the platform can name the running executable.
using AutostartLocator = std::function<Result<AutostartFile>()>;

// The locator of a system that keeps no start-at-login entry: every call says so.
Result<AutostartFile> no_autostart_entry();

// "start_at_login": answers the setting as it stands, {"enabled", "hidden"}. Given "enabled" it
// first writes the entry (in the background when "hidden" is true) or removes it. UI thread.
Command start_at_login_command(AutostartLocator locate);

}  // namespace vantrel::launch
