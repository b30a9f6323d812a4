#pragma once

#include <functional>
#include <string>

#include "displays/floating_windows.hpp"
#include "displays/tray_indicator.hpp"
#include "shell/shell.hpp"

namespace vantrel::app {

// The application's answer to a closed window. Once the main window is closed, the application
// runs on only while something of it stays in view: the tray icon on a panel, whose menu brings
// the main window back, or the floating card. Otherwise it would hold the Bluetooth link unseen,
// so it ends with status 0. Before the desktop has said whether a panel shows the icon, the
// answer decides, unless a main window is back by then. The references must outlive the handler.
std::function<void(const std::string& label)> main_window_closed_handler(
    shell::Shell& shell, displays::TrayIndicator& tray, const displays::FloatingWindows& floating);

}  // namespace vantrel::app
