#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// Web, mail and phone links only: anything else (file:, javascript:, custom schemes) could run
// or reveal something on this machine.
bool may_open_externally(std::string_view url);

// Hands an allowed URL to the system's default handler as one argument, never through a shell.
Result<Done> open_link(shell::Shell& shell, const std::string& url);

}  // namespace vantrel::app
