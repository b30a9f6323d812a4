#pragma once

#include "core/result.hpp"
#include "launch/autostart_file.hpp"

namespace vantrel::platform {

// This user's XDG autostart entry for the running executable: the start-at-login command's
// locator on this platform.
Result<launch::AutostartFile> this_users_autostart_entry();

}  // namespace vantrel::platform
