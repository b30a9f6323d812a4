#pragma once

#include <string_view>

#include "core/command.hpp"

namespace vantrel::app {

namespace command_name {
inline constexpr std::string_view frontend_debug_log = "frontend_debug_log";
}  // namespace command_name

// "frontend_debug_log": the page's own debug line, mirrored to standard error.
Command frontend_debug_log_command();

}  // namespace vantrel::app
