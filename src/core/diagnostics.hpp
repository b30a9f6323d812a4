#pragma once

#include <string_view>

namespace vantrel {

// Writes one diagnostic line ("[tag] text") to standard error in a single write, so lines from
// several threads never interleave.
void write_diagnostic_line(std::string_view line);

}  // namespace vantrel
