#pragma once

// org.bluez.Device1 of one peripheral as known to one adapter.

#include <asio/awaitable.hpp>
#include <string>
#include <vector>

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

class Device1 {
public:
  Device1(BusConnection& bus, std::string path) : bus_(bus), path_(std::move(path)) {}

  asio::awaitable<Outcome<bool>> connected();
  asio::awaitable<Outcome<bool>> services_resolved();
  asio::awaitable<Outcome<std::string>> address();
  asio::awaitable<Outcome<Done>> connect();
  asio::awaitable<Outcome<Done>> disconnect();

  // Disconnect is also how BlueZ cancels a connection attempt; nobody waits for its answer.
  void abort_connect();

  // What the peripheral advertised, from its Device1 properties. BlueZ's Name is the local
  // name and its Alias the alternative one, except when the alias is only BlueZ's stand-in for
  // a missing name: the address written with dashes.
  static ble::PeripheralProperties read_properties(const PropertyMap& properties);

  // The adapter events one Device1 PropertiesChanged stands for.
  static std::vector<ble::AdapterEvent> events_for_changes(
      const ble::DeviceAddress& address, const PropertyMap& changed,
      const std::vector<std::string>& invalidated);

private:
  asio::awaitable<Outcome<Done>> call(const char* method);

  BusConnection& bus_;
  std::string path_;
};

}  // namespace vantrel::platform::bluez
