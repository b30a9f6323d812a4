#pragma once

// org.bluez.Adapter1 of one adapter object.

#include <asio/awaitable.hpp>
#include <optional>
#include <string>

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

class Adapter1 {
public:
  Adapter1(BusConnection& bus, std::string path) : bus_(bus), path_(std::move(path)) {}

  // Low-energy devices only; the filter's services, when any, restrict what is reported.
  asio::awaitable<Outcome<Done>> set_discovery_filter(const ble::ScanFilter& filter);
  asio::awaitable<Outcome<Done>> start_discovery();
  asio::awaitable<Outcome<Done>> stop_discovery();

  // The adapter's address; answers whether the adapter (and BlueZ) is there at all.
  asio::awaitable<Outcome<std::string>> address();

  // Switches the radio (the Powered property).
  asio::awaitable<Outcome<Done>> set_powered(bool on);

  // The new power state in an Adapter1 PropertiesChanged, if it carries one.
  static std::optional<bool> powered_change(const PropertyMap& changed);

  // The radio's state in Adapter1 properties (all of them, or a change), if they tell it:
  // PowerState where BlueZ has it (it alone tells the system's switch), else Powered.
  static std::optional<ble::AdapterPower> power_in(const PropertyMap& properties);

private:
  asio::awaitable<Outcome<Done>> call(const char* method);

  BusConnection& bus_;
  std::string path_;
};

}  // namespace vantrel::platform::bluez
