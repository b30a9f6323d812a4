#pragma once

#include <string>

#include "shell/window.hpp"

namespace vantrel::displays {

// The two small windows beside the main one. The navigation and page-load handlers are added by
// whoever builds them, since those log.
struct FloatingWindowKind {
  std::string label;
  std::string tag;  // the diagnostic tag, "[floating-window]" or "[floating-settings]"
  shell::WindowSpec spec;
  std::string reference_label;  // the window it is placed beside
};

FloatingWindowKind floating_window_kind();
FloatingWindowKind floating_settings_window_kind();

// The page of a window on the application's own scheme, as diagnostic lines show it.
std::string window_page_url(const shell::WindowSpec& spec);

}  // namespace vantrel::displays
