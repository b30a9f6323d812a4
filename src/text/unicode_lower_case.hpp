#pragma once

#include <string>

namespace vantrel::text {

// The Unicode lower-case form of one code point (one or, for U+0130, two code points).
std::u32string lower_case(char32_t code_point);

}  // namespace vantrel::text
