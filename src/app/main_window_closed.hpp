#pragma once

#include <functional>
#include <string>

#include "displays/tray_indicator.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// The application's answer to a closed window. Once the main window is closed, only the tray's
// menu can bring it back: with a panel that shows the tray icon the application runs on there;
// without one it would run on unseen and unreachable, so it ends with status 0 instead. Both
// references must outlive the handler.
std::function<void(const std::string& label)> main_window_closed_handler(
    shell::Shell& shell, const displays::TrayIndicator& tray);

}  // namespace vantrel::app
