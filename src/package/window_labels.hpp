#pragma once

#include <string_view>

namespace vantrel::package::window_label {

// The labels of the three windows with pages: the pages ask by them, the shell finds by them.
inline constexpr std::string_view main = "main";
inline constexpr std::string_view floating = "floating";
inline constexpr std::string_view floating_settings = "floating-settings";

}  // namespace vantrel::package::window_label
