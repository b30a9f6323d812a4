#pragma once

// BlueZ's devices as its signals describe them. Filled from one reading of the object tree, then
// kept up to date by InterfacesAdded, PropertiesChanged and InterfacesRemoved as the bus thread
// receives them, so that listing peripherals and reading their advertisements asks bluetoothd
// nothing: in a crowded room every advertiser changes its signal strength every second.
//
// Signals are applied in the order the bus delivers them, and the tree's reading in its place
// among them (both on the bus thread): what bluetoothd sent before its reply is in the reply,
// what it sent after follows it. Until filled, and again after BlueZ left the bus or the bus
// broke, it knows nothing and answers so.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/object_tree.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

class KnownDevices {
public:
  bool filled() const;

  // Replaces everything with the devices of this tree; from now on signals keep it.
  void fill(const ManagedObjects& objects);
  // Knows nothing any more, until filled again.
  void forget();

  // Fed by the bus thread with what each signal carries; ignored until filled.
  void interfaces_added(const std::string& path, const InterfaceMap& interfaces);
  void interfaces_removed(const std::string& path, const std::vector<std::string>& interfaces);
  void properties_changed(const std::string& path, const PropertyMap& changed,
                          const std::vector<std::string>& invalidated);

  // The adapter's devices whose Address can be read, ordered by object path.
  Outcome<std::vector<ble::PeripheralHandle>> peripherals(const ble::AdapterHandle& adapter) const;
  Outcome<ble::PeripheralProperties> properties(const std::string& device_path) const;
  Outcome<bool> connected(const std::string& device_path) const;

private:
  // One device: the adapter whose device it is (found once from its path: lists are asked for
  // on every event), the Device1 properties the central reads as BlueZ signalled them (only
  // ever touched by the bus thread, which owns their messages), and what they say, ready to copy.
  struct Device {
    std::string adapter_path;
    PropertyMap signalled;
    std::optional<ble::DeviceAddress> address;
    ble::PeripheralProperties properties;
    bool connected = false;

    Device(const std::string& path, const PropertyMap& announced);
    void apply(const PropertyMap& changed, const std::vector<std::string>& invalidated);
  };

  // The device at this path, or why there is none; with the mutex held.
  Outcome<const Device*> find(const std::string& device_path) const;

  mutable std::mutex mutex_;
  bool filled_ = false;
  std::map<std::string, Device> devices_;
};

}  // namespace vantrel::platform::bluez
