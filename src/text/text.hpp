#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::text {

// The bytes as text when they are well-formed UTF-8 (no overlong forms, surrogates or code
// points past U+10FFFF), taken whole: NUL bytes and blanks stay. Otherwise none.
std::optional<std::string> utf8_text(std::span<const std::uint8_t> bytes);

// The text without Unicode white space at either end. Bytes that are not UTF-8 are kept as
// they are.
std::string_view trim_white_space(std::string_view text);

// The text with every code point in its Unicode lower-case form. Bytes that are not UTF-8 are
// kept as they are.
std::string to_lower_case(std::string_view text);

}  // namespace vantrel::text
