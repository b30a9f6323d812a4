/*
 * Translates link preferences to and from JSON, with one sensor parser behind both the page's
 * input and the stored file. The parser reports what is wrong; the stored-record reader drops that
 * error and keeps no sensor instead, so both accept exactly the same sensors.
 */
#include "sessions/link_preferences.hpp"

#include <cctype>
#include <string_view>

namespace vantrel::sessions {
namespace {

constexpr std::size_t longest_device_name = 248;

// "A4:C1:38:0F:12:9E": six bytes as upper-case hexadecimal pairs joined by colons.
bool is_device_id(std::string_view id) {
  constexpr std::size_t length = 17;
  if (id.size() != length) return false;
  for (std::size_t at = 0; at < length; ++at) {
    const char c = id[at];
    // Indexes 2, 5, 8, 11 and 14 must be colons, the other twelve digits or A to F; lower case is
    // refused. The cast matters because isdigit is undefined for negative char values.
    const bool valid = at % 3 == 2 ? c == ':' : std::isdigit(static_cast<unsigned char>(c)) ||
                                                    (c >= 'A' && c <= 'F');
    if (!valid) return false;
  }
  return true;
}

}  // namespace

Json link_preferences_json(const LinkPreferences& preferences) {
  Json record = Json::object();
  record["autoConnect"] = preferences.auto_connect;
  record["rememberedSensor"] = nullptr;
  if (const auto& sensor = preferences.remembered_sensor) {
    record["rememberedSensor"] = {{"id", sensor->id}, {"name", nullptr}};
    if (sensor->name) record["rememberedSensor"]["name"] = *sensor->name;
  }
  return record;
}

LinkPreferences stored_link_preferences(const Json& stored) {
  LinkPreferences preferences;
  if (!stored.is_object()) return preferences;
  if (const auto sensor = stored.find("rememberedSensor"); sensor != stored.end()) {
    if (auto remembered = sensor_from_page(*sensor)) preferences.remembered_sensor = *remembered;
  }
  // Linking at start needs a sensor to look for.
  if (const auto on = stored.find("autoConnect"); on != stored.end() && on->is_boolean()) {
    // Needs the sensor read above first: a stored true beside a malformed sensor comes out false.
    preferences.auto_connect = on->get<bool>() && preferences.remembered_sensor.has_value();
  }
  return preferences;
}

Result<RememberedSensor> sensor_from_page(const Json& sensor) {
  if (!sensor.is_object()) return Error{"设备记录格式不正确"};
  const auto id = sensor.find("id");
  if (id == sensor.end() || !id->is_string() || !is_device_id(id->get_ref<const std::string&>())) {
    return Error{"设备标识格式不正确"};
  }
  RememberedSensor remembered{id->get<std::string>(), std::nullopt};
  const auto name = sensor.find("name");
  if (name == sensor.end() || name->is_null()) return remembered;
  // Counted in bytes: 82 three-byte UTF-8 characters (246) fit, 83 (249) do not.
  if (!name->is_string() || name->get_ref<const std::string&>().size() > longest_device_name) {
    return Error{"设备名称格式不正确"};
  }
  remembered.name = name->get<std::string>();
  return remembered;
}

}  // namespace vantrel::sessions
