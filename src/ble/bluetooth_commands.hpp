#pragma once

#include <vector>

#include "ble/ble_services.hpp"
#include "core/command.hpp"

namespace vantrel::ble {

// The eight Bluetooth commands: "start_scan", "get_devices", "stop_scan", "connect_device",
// "disconnect_device", "read_battery", "read_device_info" and "get_latest_heart_rate". Each
// handler decodes its arguments (a refusal is answered at once), then runs the command as a task
// of its own on `services.executor` and answers when the task ends.
std::vector<Command> bluetooth_commands(const BleServices& services);

// Starts the one-off adapter-initialisation task; nobody waits for it.
void spawn_adapter_initialisation(const BleServices& services);

}  // namespace vantrel::ble
