#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::launch {

// The Exec key of a desktop entry (the desktop entry format's "Exec key" rules), as the value
// stands in the file: each argument quoted where it must be, '%' doubled so no path reads as a
// field code, then escaped as a string value (a backslash doubled, a line break as "\n").
std::string exec_value(std::span<const std::string> arguments);

// The arguments an Exec value stands for; none when its quoting or escaping is broken. Field
// codes other than "%%" are kept as they are written.
std::optional<std::vector<std::string>> exec_arguments(std::string_view value);

}  // namespace vantrel::launch
