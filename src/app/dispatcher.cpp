#include "app/dispatcher.hpp"

#include <algorithm>
#include <string>

namespace vantrel::app {
namespace {

// Our names are 9 ("stop_scan") to 36 characters long; anything else is declined unread.
constexpr std::size_t shortest_name = 9;
constexpr std::size_t longest_name = 36;

}  // namespace

Dispatcher::Dispatcher(std::vector<Command> commands) : commands_(std::move(commands)) {}

bool Dispatcher::dispatch(std::string_view name, const Json& args,
                          const Reply& reply) const {
  if (name.size() < shortest_name || name.size() > longest_name) return false;
  const auto command = std::ranges::find(commands_, name, &Command::name);
  if (command == commands_.end()) return false;
  command->handler(args, reply);
  return true;
}

std::string command_not_found(std::string_view name) {
  return "command " + std::string{name} + " not found";
}

}  // namespace vantrel::app
