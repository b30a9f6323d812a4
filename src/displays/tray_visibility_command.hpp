#pragma once

#include "core/command.hpp"
#include "displays/tray_indicator.hpp"

namespace vantrel::displays {

// "set_heart_rate_tray_visible" (visible): shows or hides the tray icon; answers the visibility
// now in force. The tray indicator must outlive the command.
Command set_heart_rate_tray_visible_command(TrayIndicator& tray);

}  // namespace vantrel::displays
