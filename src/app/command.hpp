#pragma once

#include <functional>
#include <string_view>

#include "app/json.hpp"
#include "shell/page_message.hpp"

namespace vantrel::app {

// One named command. The handler decodes its arguments, then either answers at once (UI-thread
// commands) or hands the reply to a task of its own and returns.
using CommandHandler = std::function<void(const Json& args, shell::Reply reply)>;

struct Command {
  std::string_view name;
  CommandHandler handler;
};

}  // namespace vantrel::app
