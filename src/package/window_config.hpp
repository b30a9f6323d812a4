#pragma once

#include "shell/image.hpp"
#include "shell/window.hpp"

namespace vantrel::package {

// Whether the main window appears at start, or waits hidden until the tray shows it (a start in
// the background).
enum class MainWindowAtStart { shown, hidden };

// The main window as configured, titled with the product's name: the one window the shell
// creates by itself.
shell::WindowSpec main_window_spec(MainWindowAtStart at_start = MainWindowAtStart::shown);

// The 16 by 16 default window icon every window gets and the tray starts with.
shell::RgbaImage default_window_icon();

}  // namespace vantrel::package
