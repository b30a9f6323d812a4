#pragma once

#include <vector>

#include "ble/ble_services.hpp"
#include "core/command.hpp"

namespace vantrel::ble {

// The Bluetooth commands: "start_scan", "get_devices", "stop_scan", "connect_device",
// "disconnect_device", "read_battery", "read_device_info", "get_latest_heart_rate" and
// "turn_on_bluetooth". Each
// handler decodes its arguments (a refusal is answered at once), then runs the command as a task
// of its own on `services.executor` and answers when the task ends.
std::vector<Command> bluetooth_commands(const BleServices& services);

// Starts the adapter-initialisation task, which then watches the machine's adapters for the
// life of the program (adapter_watch.hpp); nobody waits for it.
void spawn_adapter_initialisation(const BleServices& services);

}  // namespace vantrel::ble
