/*
 * Joins the text and its newline in one buffer so that a single fwrite carries both, then flushes
 * at once.
 */
#include "core/diagnostics.hpp"

#include <cstdio>
#include <string>

namespace vantrel {

void write_diagnostic_line(std::string_view line) {
  std::string text{line};
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace vantrel
