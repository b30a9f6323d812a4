#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// Web, mail and phone links only: anything else (file:, javascript:, custom schemes) could run
// or reveal something on this machine. A link with a control byte (below 0x20, or 0x7F) or
// longer than 8 KiB is refused as well.
bool may_open_externally(std::string_view url);

// Hands an allowed URL to the system's default handler as one argument, never through a shell;
// `done` hears whether it was refused, launched or failed to launch.
void open_link(shell::Shell& shell, const std::string& url,
               std::function<void(Result<Done>)> done);

}  // namespace vantrel::app
