#pragma once

#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel::sessions {

// The sensor the application links to at start when the user asked it to: found again by its
// id, else by its name, since some sensors change their address.
struct RememberedSensor {
  std::string id;
  std::optional<std::string> name;

  bool operator==(const RememberedSensor&) const = default;
};

// How the link starts. Off and forgotten until the user says otherwise.
struct LinkPreferences {
  bool auto_connect = false;
  std::optional<RememberedSensor> remembered_sensor;

  bool operator==(const LinkPreferences&) const = default;
};

// {"autoConnect": bool, "rememberedSensor": {"id", "name"} | null}: the pages' record, also the
// stored one.
Json link_preferences_json(const LinkPreferences& preferences);

// What a stored record says; a field that is missing or malformed reads as its default, so a file
// edited by hand never stops the application.
LinkPreferences stored_link_preferences(const Json& stored);

// A sensor as a page names it: an id of the device-id form and a name of at most 248 bytes (the
// longest Bluetooth device name) or null. Anything else is refused with the reason.
Result<RememberedSensor> sensor_from_page(const Json& sensor);

}  // namespace vantrel::sessions
