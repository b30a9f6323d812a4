/*
 * Turns a page's suggested file name into a save dialog opened on the UI thread; the reply travels
 * through both callbacks and is called with the dialog's outcome.
 */
#include "sessions/export_path_command.hpp"

#include <filesystem>

#include "core/arguments.hpp"
#include "core/command_names.hpp"

namespace vantrel::sessions {

Command choose_export_path_command(shell::Shell& shell) {
  return {command_name::choose_export_path, [&shell](const Json& args, Reply reply) {
            auto suggested = string_argument(args, command_name::choose_export_path, "suggestedName");
            if (!suggested) return reply(std::move(suggested).error());
            // Only a name is offered: the folder is the user's to choose.
            auto name = std::filesystem::path{*suggested}.filename().string();
            // "/tmp/run.csv" becomes "run.csv", while "exports/" has no last component and falls
            // back to this name, so the dialog is never offered a blank one.
            if (name.empty()) name = "session.csv";
            shell.run_on_ui_thread([&shell, name, reply = std::move(reply)] {
              shell.choose_save_path(name, [reply](std::optional<std::string> path) {
                reply(Json{{"path", path ? Json(*path) : Json(nullptr)}});
              });
            });
          }};
}

}  // namespace vantrel::sessions
