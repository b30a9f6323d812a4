#pragma once

#include <string_view>
#include <vector>

#include "ble/ble_services.hpp"
#include "core/command.hpp"

namespace vantrel::ble {

namespace command_name {
inline constexpr std::string_view start_scan = "start_scan";
inline constexpr std::string_view get_devices = "get_devices";
inline constexpr std::string_view stop_scan = "stop_scan";
inline constexpr std::string_view connect_device = "connect_device";
inline constexpr std::string_view disconnect_device = "disconnect_device";
inline constexpr std::string_view read_battery = "read_battery";
inline constexpr std::string_view read_device_info = "read_device_info";
inline constexpr std::string_view get_latest_heart_rate = "get_latest_heart_rate";
}  // namespace command_name

// The eight Bluetooth commands above. Each handler decodes its arguments (a refusal is answered at once), then runs the command as a
// task of its own on `services.executor` and answers when the task ends.
std::vector<Command> bluetooth_commands(const BleServices& services);

// Starts the one-off adapter-initialisation task; nobody waits for it.
void spawn_adapter_initialisation(const BleServices& services);

}  // namespace vantrel::ble
