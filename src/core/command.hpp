#pragma once

#include <functional>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel {

// Answers a page's request: the JSON result, or the bare error text. Callable from any thread,
// exactly once.
using Reply = std::function<void(Result<Json>)>;

// One named command. The handler decodes its arguments, then either answers at once (UI-thread
// commands) or hands the reply to a task of its own and returns.
using CommandHandler = std::function<void(const Json& args, Reply reply)>;

struct Command {
  std::string_view name;
  CommandHandler handler;
};

}  // namespace vantrel
