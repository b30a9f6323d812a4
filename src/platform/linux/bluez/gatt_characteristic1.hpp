#pragma once

// org.bluez.GattCharacteristic1 of one characteristic of a connected peripheral.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

class GattCharacteristic1 {
public:
  GattCharacteristic1(BusConnection& bus, std::string path) : bus_(bus), path_(std::move(path)) {}

  asio::awaitable<Outcome<Done>> start_notify();
  asio::awaitable<Outcome<ble::Bytes>> read_value();

  // BlueZ's Flags as GATT property bits; flags without a property bit (permissions such as
  // "encrypt-read", or "reliable-write") give none.
  static std::uint8_t property_bits(const std::vector<std::string>& flags);

  // The characteristic an object's GattCharacteristic1 properties describe, in the service with
  // this UUID; none when its UUID is missing or unreadable.
  static std::optional<ble::Characteristic> read(const std::string& path,
                                                 const PropertyMap& properties,
                                                 const ble::Uuid& service);

  // The Value a notification (or a read) left in a PropertiesChanged, if it carries one.
  static std::optional<ble::Bytes> value_change(const PropertyMap& changed);

  // True when a PropertiesChanged says notifications stopped.
  static bool notifying_stopped(const PropertyMap& changed);

private:
  BusConnection& bus_;
  std::string path_;
};

}  // namespace vantrel::platform::bluez
