/*
 * Translates BlueZ's Device1 property dictionaries into the central's types in two ways: a full
 * dictionary becomes one set of peripheral properties, and a change signal becomes a list of
 * adapter events. Both use the same helpers for UUIDs and service data, which drop entries they
 * cannot read rather than fail the whole result. The functions keep no state between calls.
 */
#include <cstdint>
#include <utility>

#include "platform/linux/bluez/device1.hpp"

namespace vantrel::platform::bluez {
namespace {

using ble::AdapterEvent;
using ble::AdapterEventKind;

// Keeps the order of the texts and their repeats; a text that does not parse is left out, so the
// result can be shorter than the input.
std::vector<ble::Uuid> read_uuids(const std::vector<std::string>& texts) {
  std::vector<ble::Uuid> uuids;
  for (const auto& text : texts) {
    if (const auto uuid = ble::Uuid::parse(text)) uuids.push_back(*uuid);
  }
  return uuids;
}

std::optional<ble::Bytes> bytes_of(const sdbus::Variant& value) {
  if (!value.containsValueOfType<std::vector<std::uint8_t>>()) return std::nullopt;
  return value.get<std::vector<std::uint8_t>>();
}

// An entry needs both a readable UUID and a byte array. Should two keys parse to the same UUID,
// emplace keeps the one that comes first in the map's text order.
std::map<ble::Uuid, ble::Bytes> read_service_data(const std::map<std::string, sdbus::Variant>& raw) {
  std::map<ble::Uuid, ble::Bytes> data;
  for (const auto& [text, value] : raw) {
    const auto uuid = ble::Uuid::parse(text);
    auto bytes = bytes_of(value);
    if (uuid && bytes) data.emplace(*uuid, std::move(*bytes));
  }
  return data;
}

std::map<std::uint16_t, ble::Bytes> read_manufacturer_data(
    const std::map<std::uint16_t, sdbus::Variant>& raw) {
  std::map<std::uint16_t, ble::Bytes> data;
  for (const auto& [company, value] : raw) {
    if (auto bytes = bytes_of(value)) data.emplace(company, std::move(*bytes));
  }
  return data;
}

std::string dashed_address(std::string address) {
  for (auto& c : address) {
    if (c == ':') c = '-';
  }
  return address;
}

// One changed Device1 property as the event kind it stands for; none for the properties that
// only count as "updated".
std::optional<AdapterEvent> event_for_property(const std::string& name,
                                               const sdbus::Variant& value) {
  AdapterEvent event;
  if (name == "RSSI" && value.containsValueOfType<std::int16_t>()) {
    event.kind = AdapterEventKind::rssi_update;
    event.rssi = value.get<std::int16_t>();
  } else if (name == "UUIDs" && value.containsValueOfType<std::vector<std::string>>()) {
    event.kind = AdapterEventKind::services_advertisement;
    event.services = read_uuids(value.get<std::vector<std::string>>());
  } else if (name == "ServiceData" &&
             value.containsValueOfType<std::map<std::string, sdbus::Variant>>()) {
    event.kind = AdapterEventKind::service_data_advertisement;
    event.service_data = read_service_data(value.get<std::map<std::string, sdbus::Variant>>());
  } else if (name == "ManufacturerData" &&
             value.containsValueOfType<std::map<std::uint16_t, sdbus::Variant>>()) {
    event.kind = AdapterEventKind::manufacturer_data_advertisement;
    event.manufacturer_data =
        read_manufacturer_data(value.get<std::map<std::uint16_t, sdbus::Variant>>());
  } else if (name == "Connected" && value.containsValueOfType<bool>()) {
    event.kind = value.get<bool>() ? AdapterEventKind::connected : AdapterEventKind::disconnected;
  } else {
    // A known name with a value of another type also ends here, so it is reported as a plain
    // update rather than lost.
    return std::nullopt;
  }
  return event;
}

}  // namespace

ble::PeripheralProperties Device1::read_properties(const PropertyMap& properties) {
  ble::PeripheralProperties result;
  result.local_name = property<std::string>(properties, "Name");
  const auto alias = property<std::string>(properties, "Alias");
  const auto address = property<std::string>(properties, "Address");
  // Without an Address there is nothing to compare with, so the alias is kept. With address AA:BB,
  // alias AA-BB is dropped and alias Lamp is kept.
  if (alias && !(address && *alias == dashed_address(*address))) result.alternative_name = alias;
  result.rssi = property<std::int16_t>(properties, "RSSI");
  result.services = read_uuids(
      property<std::vector<std::string>>(properties, "UUIDs").value_or(std::vector<std::string>{}));
  result.service_data = read_service_data(
      property<std::map<std::string, sdbus::Variant>>(properties, "ServiceData").value_or(
          std::map<std::string, sdbus::Variant>{}));
  return result;
}

std::vector<AdapterEvent> Device1::events_for_changes(const ble::DeviceAddress& address,
                                                      const PropertyMap& changed,
                                                      const std::vector<std::string>& invalidated) {
  std::vector<AdapterEvent> events;
  // Invalidated names come without values, so they give no specific event; even an invalidated
  // Connected just counts as updated.
  bool updated = !invalidated.empty();
  // Events follow the map's name order, with updated last and at most once: RSSI and TxPower
  // changing together give rssi_update, then updated.
  for (const auto& [name, value] : changed) {
    if (auto event = event_for_property(name, value)) {
      events.push_back(std::move(*event));
    } else {
      updated = true;
    }
  }
  if (updated) events.push_back(AdapterEvent{.kind = AdapterEventKind::updated});
  // Set here in one pass, since event_for_property is not given the address.
  for (auto& event : events) event.peripheral = address;
  return events;
}

}  // namespace vantrel::platform::bluez
