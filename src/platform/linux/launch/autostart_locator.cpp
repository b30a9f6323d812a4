/*
 * Finds the running executable and builds the user's autostart entry for it, returning the
 * lookup's error if that fails.
 */
#include "platform/linux/launch/autostart_locator.hpp"

#include <utility>

#include "platform/linux/launch/running_executable.hpp"

namespace vantrel::platform {

Result<launch::AutostartFile> this_users_autostart_entry() {
  auto executable = running_executable();
  if (!executable) return std::move(executable).error();
  return launch::AutostartFile::for_this_user(std::move(*executable));
}

}  // namespace vantrel::platform
