/*
 * Builds the command that writes a page's message to the diagnostics under a fixed prefix and then
 * answers null.
 */
#include "app/debug_log_command.hpp"

#include "core/arguments.hpp"
#include "core/command_names.hpp"
#include "core/diagnostics.hpp"

namespace vantrel::app {

Command frontend_debug_log_command() {
  return {command_name::frontend_debug_log, [](const Json& args, Reply reply) {
            auto message = string_argument(args, command_name::frontend_debug_log, "message");
            // When the argument cannot be decoded, the page gets the error and nothing is written.
            if (!message) return reply(std::move(message).error());
            write_diagnostic_line("[frontend-debug] " + *message);
            reply(Json(nullptr));
          }};
}

}  // namespace vantrel::app
