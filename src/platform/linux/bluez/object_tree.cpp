/*
 * Picks adapters, an adapter's power state and a device's characteristics out of one reading of
 * BlueZ's object tree. The functions are plain lookups in the map they are given and change
 * nothing. A characteristic is joined to its service through the object path in its Service
 * property, so both have to be in the same tree.
 */
#include "platform/linux/bluez/object_tree.hpp"

#include "platform/linux/bluez/adapter1.hpp"
#include "platform/linux/bluez/gatt_characteristic1.hpp"

namespace vantrel::platform::bluez {
namespace {

// The result points into the map passed in and must not outlive it; null means the object lacks
// the interface.
const PropertyMap* interface_of(const InterfaceMap& interfaces, const char* name) {
  const auto found = interfaces.find(name);
  return found == interfaces.end() ? nullptr : &found->second;
}

std::optional<ble::Uuid> service_uuid(const ManagedObjects& objects, const PropertyMap& chrc) {
  const auto service_path = property<sdbus::ObjectPath>(chrc, "Service");
  if (!service_path) return std::nullopt;
  const auto service = objects.find(*service_path);
  if (service == objects.end()) return std::nullopt;
  const auto* properties = interface_of(service->second, gatt_service_interface);
  const auto text = properties ? property<std::string>(*properties, "UUID") : std::nullopt;
  return text ? ble::Uuid::parse(*text) : std::nullopt;
}

}  // namespace

std::vector<ble::AdapterHandle> adapters_in(const ManagedObjects& objects) {
  std::vector<ble::AdapterHandle> adapters;
  // The map sorts paths as text, so hci10 comes before hci2.
  for (const auto& [path, interfaces] : objects) {
    if (interface_of(interfaces, adapter_interface)) adapters.push_back({adapter_name(path)});
  }
  return adapters;
}

std::optional<ble::AdapterPower> adapter_power_in(const ManagedObjects& objects,
                                                  const std::string& adapter_path) {
  const auto found = objects.find(sdbus::ObjectPath(adapter_path));
  if (found == objects.end()) return std::nullopt;
  const auto* properties = interface_of(found->second, adapter_interface);
  if (!properties) return std::nullopt;
  return Adapter1::power_in(*properties).value_or(ble::AdapterPower::off);
}

std::vector<CharacteristicObject> characteristics_in(const ManagedObjects& objects,
                                                     const std::string& device_path) {
  std::vector<CharacteristicObject> found;
  for (const auto& [path, interfaces] : objects) {
    const auto* chrc = interface_of(interfaces, gatt_characteristic_interface);
    // The added slash rejects paths that merely begin with the same text: for /a/dev1, /a/dev1/s
    // matches and /a/dev12/s does not.
    if (!chrc || !path.starts_with(device_path + "/")) continue;
    const auto service = service_uuid(objects, *chrc);
    // A characteristic whose service cannot be resolved is skipped, and the rest of the list is
    // still built.
    if (!service) continue;
    if (auto characteristic = GattCharacteristic1::read(path, *chrc, *service)) {
      found.push_back({path, *characteristic});
    }
  }
  return found;
}

}  // namespace vantrel::platform::bluez
