/*
 * Holds the names by which pages invoke commands, as compile-time constants, so that a command's
 * registration and its error texts use the same spelling.
 */
#pragma once

#include <array>
#include <string_view>

namespace vantrel::app::command_name {

inline constexpr std::string_view start_scan = "start_scan";
inline constexpr std::string_view get_devices = "get_devices";
// The dispatcher declines a name by its length before it compares any. Of the names declared here
// this is the shortest, with 9 characters, and set_floating_settings_window_visible the longest,
// with 36, so its bounds must admit both.
inline constexpr std::string_view stop_scan = "stop_scan";
inline constexpr std::string_view connect_device = "connect_device";
inline constexpr std::string_view disconnect_device = "disconnect_device";
inline constexpr std::string_view read_battery = "read_battery";
inline constexpr std::string_view read_device_info = "read_device_info";
inline constexpr std::string_view get_latest_heart_rate = "get_latest_heart_rate";
inline constexpr std::string_view set_heart_rate_tray_visible = "set_heart_rate_tray_visible";
inline constexpr std::string_view set_floating_window_visible = "set_floating_window_visible";
inline constexpr std::string_view set_floating_settings_window_visible =
    "set_floating_settings_window_visible";
// Serves twice: as the name the dispatcher matches and as the command named when its argument is
// decoded.
inline constexpr std::string_view frontend_debug_log = "frontend_debug_log";

// The Bluetooth commands: each invocation runs as its own task.
inline constexpr std::array bluetooth = {start_scan,        get_devices,  stop_scan,
                                         connect_device,    disconnect_device,
                                         read_battery,      read_device_info,
                                         get_latest_heart_rate};

}  // namespace vantrel::app::command_name
