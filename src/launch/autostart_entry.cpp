/*
 * Builds the text of a desktop entry that starts a program at login, and reads such a text back
 * into a setting. Reading returns the disabled default as soon as one condition fails. Both
 * directions rely on the same Exec quoting helpers and hidden option, so they must change
 * together.
 */
#include "launch/autostart_entry.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "launch/command_line.hpp"
#include "launch/desktop_exec.hpp"
#include "package/identity.hpp"

namespace vantrel::launch {
namespace {

constexpr std::string_view main_group = "[Desktop Entry]";

// The value of a key in the main group, as written (keys with a locale are other keys).
std::optional<std::string_view> main_group_value(std::string_view text, std::string_view key) {
  bool in_main_group = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline empties the text, which ends the loop after that line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('[')) {
      // Any other group header switches matching off, so an Exec key in a later group is not taken
      // for the main one.
      in_main_group = line == main_group;
      continue;
    }
    if (!in_main_group || line.starts_with('#')) continue;
    // Splits at the first equals sign only, so a value such as "app --x=1" stays whole.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = line.substr(0, equals);
    while (name.ends_with(' ')) name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value = line.substr(equals + 1);
    while (value.starts_with(' ')) value.remove_prefix(1);
    // The first match wins if a key is repeated.
    return value;
  }
  return std::nullopt;
}

}  // namespace

std::string autostart_entry_text(std::string_view executable, bool hidden) {
  std::vector<std::string> command{std::string{executable}};
  if (hidden) command.emplace_back(hidden_option);
  std::string text;
  text += main_group;
  text += "\nType=Application\n";
  text += "Name=" + std::string{package::product_name} + "\n";
  text += "Comment=" + std::string{package::description} + "\n";
  text += "Exec=" + exec_value(command) + "\n";
  text += "Icon=" + std::string{package::package_name} + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

StartAtLogin read_autostart_entry(std::string_view text, std::string_view executable) {
  // A missing key yields an empty optional, which equals neither string, so an entry without these
  // two keys still counts as enabled.
  if (main_group_value(text, "Hidden") == "true") return {};
  if (main_group_value(text, "X-GNOME-Autostart-enabled") == "false") return {};
  const auto exec = main_group_value(text, "Exec");
  if (!exec) return {};
  const auto arguments = exec_arguments(*exec);
  // The program is compared as exact text, so another path to the same file counts as a different
  // program.
  if (!arguments || arguments->empty() || arguments->front() != executable) return {};
  const bool hidden = std::ranges::find(*arguments, hidden_option) != arguments->end();
  return {.enabled = true, .hidden = hidden};
}

}  // namespace vantrel::launch
