#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel {

// Argument decoding for commands: a missing key or a value of the wrong JSON type is refused
// with a text that names the command and the key. Keys a command does not take are ignored.
Result<std::string> string_argument(const Json& args, std::string_view command,
                                    std::string_view key);
Result<std::int64_t> integer_argument(const Json& args, std::string_view command,
                                     std::string_view key);
Result<bool> bool_argument(const Json& args, std::string_view command, std::string_view key);

}  // namespace vantrel
