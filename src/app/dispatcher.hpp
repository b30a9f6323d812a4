#pragma once

#include <string_view>
#include <vector>

#include "core/command.hpp"

namespace vantrel::app {

// Routes a page's invocation to its command by exact name.
class Dispatcher {
public:
  // Throws std::invalid_argument when two commands share a name: the second could never run.
  // The program builds its dispatcher at start-up, so such a program never starts.
  explicit Dispatcher(std::vector<Command> commands);

  // False when the name is not one of ours: the caller answers with the not-found error and
  // nothing runs.
  bool dispatch(std::string_view name, const Json& args, const Reply& reply) const;

private:
  std::vector<Command> commands_;
};

// The shell's answer to a name that no command has.
std::string command_not_found(std::string_view name);

}  // namespace vantrel::app
