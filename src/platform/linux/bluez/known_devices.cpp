/*
 * Keeps a copy of the device properties the central needs, by object path, and answers lookups
 * from it. A fill or an added interface builds a Device, a property change goes through
 * Device::apply, and lookups copy the parsed fields out. One mutex covers the map and the filled
 * flag; while the flag is unset, lookups fail with bluez_left and additions are ignored.
 */
#include "platform/linux/bluez/known_devices.hpp"

#include <algorithm>
#include <array>

#include "platform/linux/bluez/bluez_names.hpp"
#include "platform/linux/bluez/device1.hpp"

namespace vantrel::platform::bluez {
namespace {

// What the central reads of a device; the rest of what BlueZ signals is not kept.
constexpr std::array kept_properties{"Address", "Name", "Alias", "RSSI",
                                     "UUIDs",   "ServiceData", "Connected"};

// The array holds C strings, but comparing them with a std::string compares the text, not the
// pointers.
bool is_kept(const std::string& name) {
  return std::find(kept_properties.begin(), kept_properties.end(), name) != kept_properties.end();
}

std::optional<ble::DeviceAddress> address_in(const PropertyMap& properties) {
  const auto text = property<std::string>(properties, "Address");
  return text ? parse_address(*text) : std::nullopt;
}

// The adapter whose device the object at `path` is ("/org/bluez/hci0" for
// "/org/bluez/hci0/dev_C0_FF_EE_00_00_01"); empty when it is no adapter's device.
std::string adapter_of(const std::string& path) {
  const auto parent = std::string_view(path).substr(0, path.rfind('/'));
  const auto device = device_of_path(parent, path);
  return device && device->is_device_itself ? std::string(parent) : std::string();
}

}  // namespace

KnownDevices::Device::Device(const std::string& path, const PropertyMap& announced)
    : adapter_path(adapter_of(path)) {
  // Takes the same route as later changes, starting from an empty dictionary, so both are filtered
  // and parsed alike.
  apply(announced, {});
}

void KnownDevices::Device::apply(const PropertyMap& changed,
                                 const std::vector<std::string>& invalidated) {
  for (const auto& [name, value] : changed) {
    if (is_kept(name)) signalled.insert_or_assign(name, value);
  }
  // Erased after the inserts, so a name that is both changed and invalidated ends up absent.
  for (const auto& name : invalidated) signalled.erase(name);
  // The parsed fields are rebuilt from the merged dictionary, not from the change alone: a signal
  // with just RSSI leaves the name as it was.
  address = address_in(signalled);
  properties = Device1::read_properties(signalled);
  // A Connected that is absent or of another type counts as not connected.
  connected = property<bool>(signalled, "Connected").value_or(false);
}

bool KnownDevices::filled() const {
  std::lock_guard lock(mutex_);
  return filled_;
}

void KnownDevices::fill(const ManagedObjects& objects) {
  // Built before the lock is taken, so readers wait for the move and not for the parsing.
  std::map<std::string, Device> devices;
  for (const auto& [path, interfaces] : objects) {
    const auto device = interfaces.find(device_interface);
    if (device != interfaces.end()) devices.emplace(path, Device(path, device->second));
  }
  std::lock_guard lock(mutex_);
  devices_ = std::move(devices);
  filled_ = true;
}

void KnownDevices::forget() {
  std::lock_guard lock(mutex_);
  devices_.clear();
  filled_ = false;
}

void KnownDevices::interfaces_added(const std::string& path, const InterfaceMap& interfaces) {
  const auto device = interfaces.find(device_interface);
  if (device == interfaces.end()) return;
  std::lock_guard lock(mutex_);
  if (!filled_) return;
  // Added again while known: BlueZ announces the whole interface, which replaces what was kept.
  devices_.insert_or_assign(path, Device(path, device->second));
}

void KnownDevices::interfaces_removed(const std::string& path,
                                      const std::vector<std::string>& interfaces) {
  if (std::find(interfaces.begin(), interfaces.end(), device_interface) == interfaces.end()) {
    return;
  }
  std::lock_guard lock(mutex_);
  // No check of filled_ is needed: the map is empty until filled, so there is nothing to erase.
  devices_.erase(path);
}

void KnownDevices::properties_changed(const std::string& path, const PropertyMap& changed,
                                      const std::vector<std::string>& invalidated) {
  std::lock_guard lock(mutex_);
  const auto device = devices_.find(path);
  // A change for an unknown path is ignored, since it need not describe the whole device.
  if (device != devices_.end()) device->second.apply(changed, invalidated);
}

Outcome<std::vector<ble::PeripheralHandle>> KnownDevices::peripherals(
    const ble::AdapterHandle& adapter) const {
  const auto parent = adapter_path(adapter);
  std::lock_guard lock(mutex_);
  // An error rather than an empty list, so a caller can tell not knowing from an adapter without
  // devices.
  if (!filled_) return own_error(ErrorKind::bluez_left);
  std::vector<ble::PeripheralHandle> peripherals;
  for (const auto& [path, device] : devices_) {
    if (device.address && device.adapter_path == parent) {
      peripherals.push_back({adapter, *device.address});
    }
  }
  return peripherals;
}

Outcome<ble::PeripheralProperties> KnownDevices::properties(const std::string& device_path) const {
  std::lock_guard lock(mutex_);
  auto device = find(device_path);
  if (!device.ok()) return device.error();
  // Copied while the mutex is held: the pointer from find leads into the map and may dangle once
  // another thread changes it.
  return device.value()->properties;
}

Outcome<bool> KnownDevices::connected(const std::string& device_path) const {
  std::lock_guard lock(mutex_);
  auto device = find(device_path);
  if (!device.ok()) return device.error();
  return device.value()->connected;
}

Outcome<const KnownDevices::Device*> KnownDevices::find(const std::string& device_path) const {
  if (!filled_) return own_error(ErrorKind::bluez_left);
  const auto device = devices_.find(device_path);
  if (device == devices_.end()) return own_error(ErrorKind::device_unknown);
  return &device->second;
}

}  // namespace vantrel::platform::bluez
