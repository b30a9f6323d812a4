#pragma once

#include "shell/image.hpp"
#include "shell/window.hpp"

namespace vantrel::package {

// The main window as configured: the one window the shell creates by itself.
shell::WindowSpec main_window_spec();

// The 16 by 16 default window icon every window gets and the tray starts with.
shell::RgbaImage default_window_icon();

}  // namespace vantrel::package
