#pragma once

// BlueZ's names on the system bus and its object-path conventions
// (/org/bluez/hci0, /org/bluez/hci0/dev_C0_FF_EE_00_00_01, .../service0010/char0012).

#include <optional>
#include <string>
#include <string_view>

#include "ble/central.hpp"

namespace vantrel::platform::bluez {

inline constexpr const char* service_name = "org.bluez";
inline constexpr const char* adapter_interface = "org.bluez.Adapter1";
inline constexpr const char* device_interface = "org.bluez.Device1";
inline constexpr const char* gatt_service_interface = "org.bluez.GattService1";
inline constexpr const char* gatt_characteristic_interface = "org.bluez.GattCharacteristic1";
inline constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
inline constexpr const char* object_manager_interface = "org.freedesktop.DBus.ObjectManager";

std::string adapter_path(const ble::AdapterHandle& adapter);
std::string device_path(const ble::PeripheralHandle& peripheral);

// The adapter's short name ("hci0") from its object path.
std::string adapter_name(std::string_view adapter_path);

// "C0:FF:EE:00:00:01" (any letter case) as 6 bytes; none for anything else.
std::optional<ble::DeviceAddress> parse_address(std::string_view text);

// The device an object belongs to, when the path is a device's or lies below one of this
// adapter's devices: {device path, address}.
struct DeviceOfPath {
  std::string device_path;
  ble::DeviceAddress address{};
  bool is_device_itself = false;
};
std::optional<DeviceOfPath> device_of_path(std::string_view adapter_path, std::string_view path);

}  // namespace vantrel::platform::bluez
