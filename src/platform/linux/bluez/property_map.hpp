#pragma once

// BlueZ's property dictionaries (a{sv}) and typed reads from them. A property of another type
// than BlueZ documents counts as absent: a peer's odd value never throws out of the central.

#include <map>
#include <optional>
#include <sdbus-c++/Types.h>
#include <string>

namespace vantrel::platform::bluez {

using PropertyMap = std::map<std::string, sdbus::Variant>;
using InterfaceMap = std::map<std::string, PropertyMap>;

template <typename T>
std::optional<T> property(const PropertyMap& properties, const std::string& name) {
  const auto found = properties.find(name);
  if (found == properties.end() || !found->second.containsValueOfType<T>()) return std::nullopt;
  return found->second.get<T>();
}

}  // namespace vantrel::platform::bluez
