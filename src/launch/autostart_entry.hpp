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

// What an entry found in the autostart folder does. It starts nothing when the desktop is told
// to skip it (Hidden=true, X-GNOME-Autostart-enabled=false) or when it has no usable Exec key.
StartAtLogin read_autostart_entry(std::string_view text);

}  // namespace vantrel::launch
