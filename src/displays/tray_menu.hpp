#pragma once

#include <functional>
#include <string>

#include "displays/tray_indicator.hpp"
#include "shell/shell.hpp"

namespace vantrel::displays {

// The application's menu handler: acts on the two tray menu items and ignores any other id.
// Runs on the UI thread; both references must outlive the handler.
std::function<void(const std::string& item_id)> tray_menu_handler(shell::Shell& shell,
                                                                  TrayIndicator& tray);

}  // namespace vantrel::displays
