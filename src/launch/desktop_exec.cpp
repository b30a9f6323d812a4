/*
 * Converts between an argument list and the text of a desktop entry's Exec key. Two layers of
 * escaping are involved: the quoting of each argument, and over it the escapes of a string value.
 * Writing applies the quoting first and the string escapes last; reading undoes them in the
 * opposite order. Keep the two directions in step, or an entry written here no longer reads back
 * as the same arguments.
 */
#include "launch/desktop_exec.hpp"

namespace vantrel::launch {
namespace {

// Characters the desktop entry format reserves: an argument holding one must be quoted.
constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
// Inside double quotes these four take a backslash before them.
constexpr std::string_view escaped_in_quotes = "\"`$\\";

// An empty argument is quoted too: without its "" it would vanish between the spaces. A percent
// sign is doubled with or without quotes, but does not itself call for them.
std::string quoted_argument(std::string_view argument) {
  const bool needs_quotes =
      argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
  std::string quoted;
  if (needs_quotes) quoted += '"';
  for (const char c : argument) {
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    if (needs_quotes && escaped_in_quotes.find(c) != std::string_view::npos) quoted += '\\';
    quoted += c;
  }
  if (needs_quotes) quoted += '"';
  return quoted;
}

// The escapes of a string value: the Exec text is one, before its quoting is read.
std::string escaped_string_value(std::string_view text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

// Strict on purpose of the format: a backslash at the very end, or before a letter outside this
// list, makes the whole value unreadable.
std::optional<std::string> unescaped_string_value(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case '\\': text += '\\'; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 's': text += ' '; break;
      default: return std::nullopt;
    }
  }
  return text;
}

}  // namespace

// A backslash passes through both layers: the argument a\b becomes "a\\b" with its quotes, and
// then "a\\\\b" in the file.
std::string exec_value(std::span<const std::string> arguments) {
  std::string line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += quoted_argument(argument);
  }
  return escaped_string_value(line);
}

std::optional<std::vector<std::string>> exec_arguments(std::string_view value) {
  const auto line = unescaped_string_value(value);
  if (!line) return std::nullopt;
  std::vector<std::string> arguments;
  std::optional<std::string> current;  // none between arguments
  bool in_quotes = false;
  for (std::size_t i = 0; i < line->size(); ++i) {
    const char c = (*line)[i];
    if (!in_quotes && (c == ' ' || c == '\t' || c == '\n')) {
      if (current) arguments.push_back(std::move(*current));
      current.reset();
      continue;
    }
    // Set before the character is looked at, so that a pair of quotes with nothing inside still
    // yields an empty argument.
    if (!current) current.emplace();
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (in_quotes && c == '\\') {
      // Steps onto the character after the backslash; only the four that quoted_argument escapes
      // may stand there. Outside quotes a backslash is kept as an ordinary character.
      if (++i == line->size() || escaped_in_quotes.find((*line)[i]) == std::string_view::npos) {
        return std::nullopt;
      }
      *current += (*line)[i];
    } else if (c == '%' && i + 1 < line->size() && (*line)[i + 1] == '%') {
      *current += '%';
      ++i;
    } else {
      *current += c;
    }
  }
  // A quote left open breaks the whole value, so the arguments already collected are dropped.
  if (in_quotes) return std::nullopt;
  if (current) arguments.push_back(std::move(*current));
  return arguments;
}

}  // namespace vantrel::launch
