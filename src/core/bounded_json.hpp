#pragma once

#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel {

// Parses text from outside that may be hostile, as parse_or_discarded does (malformed text is a
// discarded value), except that arrays and objects nested more than `max_depth` levels (`[]` is
// one level) are refused with "nested deeper than N levels": writing such a value out again
// takes one stack frame per level.
Result<Json> parse_bounded(std::string_view text, int max_depth);

}  // namespace vantrel
