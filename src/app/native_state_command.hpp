#pragma once

#include "ble/ble_services.hpp"
#include "core/command.hpp"
#include "displays/floating_windows.hpp"
#include "displays/tray_indicator.hpp"

namespace vantrel::app {

// "get_native_state": what a page that loads while the application runs starts from, read
// only: {"connection": the current `ConnectionStatus` or null, "tray_visible", "tray_host":
// whether a panel of the desktop shows tray icons, "floating_visible", "latest_sample": the
// latest `HeartRateSample` or null, "adapter_error": why no adapter could be had at start, or
// null once there is one, "adapter_state": the adapter in use as last told in
// "ble://adapter-state" ("on", "off", "blocked", "none"), or null before it is known}. The display flags are read on the UI thread when the request arrives,
// the link in a task of its own. The tray,
// the floating windows and the runtime must outlive the command.
Command get_native_state_command(const ble::BleServices& bluetooth,
                                 const displays::TrayIndicator& tray,
                                 const displays::FloatingWindows& floating);

}  // namespace vantrel::app
