#pragma once

#include "core/command.hpp"

namespace vantrel::app {

// "frontend_debug_log": the page's own debug line, mirrored to standard error.
Command frontend_debug_log_command();

}  // namespace vantrel::app
