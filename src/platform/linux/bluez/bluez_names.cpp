/*
 * Translates between handles and BlueZ object paths by string work alone, without asking the bus
 * whether an object exists. Building a path does not check the handle, while parsing addresses and
 * device paths yields nothing on a mismatch. Text addresses and path nodes share one byte parser
 * that differs only in the separator.
 */
#include "platform/linux/bluez/bluez_names.hpp"

#include <cstdio>

namespace vantrel::platform::bluez {
namespace {

constexpr std::string_view adapters_root = "/org/bluez/";
constexpr std::string_view device_prefix = "dev_";

std::optional<std::uint8_t> hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// Six two-digit hexadecimal bytes joined by `separator`.
std::optional<ble::DeviceAddress> parse_bytes(std::string_view text, char separator) {
  ble::DeviceAddress address{};
  // Six pairs and five separators make 17 characters; checking this first keeps every index below
  // in range, the highest being 5 * 3 + 1 = 16.
  if (text.size() != 17) return std::nullopt;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const auto high = hex_value(text[i * 3]);
    const auto low = hex_value(text[i * 3 + 1]);
    if (!high || !low) return std::nullopt;
    // The last byte has no separator after it, and index 17 would lie past the end.
    if (i + 1 < address.size() && text[i * 3 + 2] != separator) return std::nullopt;
    // "C0" gives 12 << 4 | 0 = 192.
    address[i] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return address;
}

}  // namespace

std::string adapter_path(const ble::AdapterHandle& adapter) {
  return std::string(adapters_root) + adapter.name;
}

std::string device_path(const ble::PeripheralHandle& peripheral) {
  // "dev_" takes 4 characters, the pairs 12, the underscores 5, and the terminator 1: 22.
  char node[22];
  const auto& a = peripheral.address;
  std::snprintf(node, sizeof node, "dev_%02X_%02X_%02X_%02X_%02X_%02X", a[0], a[1], a[2], a[3],
                a[4], a[5]);
  return adapter_path(peripheral.adapter) + "/" + node;
}

std::string adapter_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<ble::DeviceAddress> parse_address(std::string_view text) {
  return parse_bytes(text, ':');
}

std::optional<DeviceOfPath> device_of_path(std::string_view adapter, std::string_view path) {
  // The length test guards the index that follows, and the slash test keeps adapter hci1 from
  // claiming paths of hci10.
  if (path.size() <= adapter.size() + 1 || !path.starts_with(adapter) ||
      path[adapter.size()] != '/') {
    return std::nullopt;
  }
  const auto rest = path.substr(adapter.size() + 1);
  const auto node = rest.substr(0, rest.find('/'));
  if (!node.starts_with(device_prefix)) return std::nullopt;
  const auto address = parse_bytes(node.substr(device_prefix.size()), '_');
  if (!address) return std::nullopt;
  // For /org/bluez/hci0 the device path is the first 15 + 1 + 21 = 37 characters; anything after
  // it, such as /service0010, makes is_device_itself false.
  return DeviceOfPath{std::string(path.substr(0, adapter.size() + 1 + node.size())), *address,
                      node.size() == rest.size()};
}

}  // namespace vantrel::platform::bluez
