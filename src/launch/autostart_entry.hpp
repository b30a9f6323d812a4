#pragma once

#include <string>
#include <string_view>

namespace vantrel::launch {

// The start-at-login setting as the user sees it.
struct StartAtLogin {
  bool enabled = false;
  bool hidden = false;  // starts in the background (hidden_option)

  bool operator==(const StartAtLogin&) const = default;
};

// The XDG autostart entry that starts this executable at login, in the background when `hidden`.
std::string autostart_entry_text(std::string_view executable, bool hidden);

// Whether and how an entry found in the autostart folder starts `executable` (its path as UTF-8
// text) at login. It does not when the desktop is told to skip it (Hidden=true,
// X-GNOME-Autostart-enabled=false), when it has no usable Exec key, or when its Exec key starts
// another program.
StartAtLogin read_autostart_entry(std::string_view text, std::string_view executable);

}  // namespace vantrel::launch
