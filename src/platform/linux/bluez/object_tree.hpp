#pragma once

// BlueZ's object tree (ObjectManager.GetManagedObjects at "/") and what the central reads from
// it: adapters and the characteristics of a device. Every question asks BlueZ again, so answers
// are never stale and a BlueZ that went away is an error at once. Devices, asked about all the
// time while scanning, are kept from the signals instead (known_devices.hpp).

#include <asio/awaitable.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

using ManagedObjects = std::map<sdbus::ObjectPath, InterfaceMap>;

template <typename T>
using TreeReader = std::function<T(const ManagedObjects&)>;

template <typename T>
asio::awaitable<Outcome<T>> read_object_tree(BusConnection& bus, const TreeReader<T>& pick) {
  const MethodName method{"/", object_manager_interface, "GetManagedObjects"};
  const ReplyReader<T> read = [pick](sdbus::MethodReply& reply) {
    ManagedObjects objects;
    reply >> objects;
    return pick(objects);
  };
  co_return co_await call_method<T>(bus, method, no_arguments, read);
}

// Objects with Adapter1, ordered by object path.
std::vector<ble::AdapterHandle> adapters_in(const ManagedObjects& objects);

// The radio's state of the adapter at this path; none when BlueZ does not list it. An adapter
// whose properties tell no power state counts as off.
std::optional<ble::AdapterPower> adapter_power_in(const ManagedObjects& objects,
                                                  const std::string& adapter_path);

struct CharacteristicObject {
  std::string path;
  ble::Characteristic characteristic;
};

// GattCharacteristic1 objects below the device, each with the UUID of its GattService1, ordered
// by object path (which is BlueZ's handle order).
std::vector<CharacteristicObject> characteristics_in(const ManagedObjects& objects,
                                                     const std::string& device_path);

}  // namespace vantrel::platform::bluez
