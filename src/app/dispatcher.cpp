/*
 * Keeps the list of commands and runs the handler whose name equals the requested one. The
 * constructor refuses repeated names, so the first match of the search is also the only one.
 */
#include "app/dispatcher.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/command_names.hpp"

namespace vantrel::app {
namespace {

std::vector<std::string_view> names_of(const std::vector<Command>& commands) {
  std::vector<std::string_view> names;
  for (const auto& command : commands) names.push_back(command.name);
  return names;
}

}  // namespace

Dispatcher::Dispatcher(std::vector<Command> commands) : commands_(std::move(commands)) {
  // Checks the member, since the parameter has already been moved from.
  if (const auto repeated = first_repeated_name(names_of(commands_))) {
    throw std::invalid_argument{"two commands are named " + std::string{*repeated}};
  }
}

bool Dispatcher::dispatch(std::string_view name, const Json& args,
                          const Reply& reply) const {
  // No command has a name of another length: such a request is declined unread.
  if (name.size() < shortest_command_name || name.size() > longest_command_name) return false;
  const auto command = std::ranges::find(commands_, name, &Command::name);
  if (command == commands_.end()) return false;
  // The handler may answer later through its own copy of the reply, so true means only that it was
  // called.
  command->handler(args, reply);
  return true;
}

std::string command_not_found(std::string_view name) {
  return "command " + std::string{name} + " not found";
}

}  // namespace vantrel::app
