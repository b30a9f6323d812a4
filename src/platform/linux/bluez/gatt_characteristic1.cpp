/*
 * Starts notifications and reads values of one characteristic over D-Bus, and interprets the
 * property dictionaries BlueZ gives for such objects. The calls go through call_method on the
 * stored path, while the static readers work on dictionaries handed to them and need no bus.
 * Starting notifications returns no values: they arrive later as property changes, which
 * value_change and notifying_stopped pick apart.
 */
#include "platform/linux/bluez/gatt_characteristic1.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

namespace vantrel::platform::bluez {
namespace {

namespace bits = ble::characteristic_property;

struct FlagRow {
  std::string_view flag;
  std::uint8_t bit;
};

constexpr std::array flag_table{
    FlagRow{"broadcast", bits::broadcast},
    FlagRow{"read", bits::read},
    FlagRow{"write-without-response", bits::write_without_response},
    FlagRow{"write", bits::write},
    FlagRow{"notify", bits::notify},
    FlagRow{"indicate", bits::indicate},
    FlagRow{"authenticated-signed-writes", bits::authenticated_signed_writes},
    FlagRow{"extended-properties", bits::extended_properties},
};

// Older BlueZ has no Handle property; the object path ends in the handle ("char002a").
std::uint16_t handle_from_path(const std::string& path) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is taken as the
  // node.
  const auto node = path.substr(path.rfind('/') + 1);
  if (!node.starts_with("char")) return 0;
  // Skips the four letters of "char" and reads the rest as hexadecimal: "char002a" gives 0x2a,
  // which is 42. With no digits after "char", strtoul returns 0.
  return static_cast<std::uint16_t>(std::strtoul(node.c_str() + 4, nullptr, 16));
}

}  // namespace

asio::awaitable<Outcome<Done>> GattCharacteristic1::start_notify() {
  const MethodName method{path_, gatt_characteristic_interface, "StartNotify"};
  co_return co_await call_method<Done>(bus_, method, no_arguments, no_reply_value);
}

asio::awaitable<Outcome<ble::Bytes>> GattCharacteristic1::read_value() {
  const MethodName method{path_, gatt_characteristic_interface, "ReadValue"};
  // ReadValue takes an options dictionary, so an empty one is sent; without it the call would not
  // match the method's signature.
  const ArgumentWriter no_options = [](sdbus::MethodCall& call) { call << PropertyMap{}; };
  const ReplyReader<ble::Bytes> read = [](sdbus::MethodReply& reply) {
    ble::Bytes value;
    reply >> value;
    return value;
  };
  co_return co_await call_method<ble::Bytes>(bus_, method, no_options, read);
}

std::uint8_t GattCharacteristic1::property_bits(const std::vector<std::string>& flags) {
  std::uint8_t result = 0;
  for (const auto& flag : flags) {
    for (const auto& row : flag_table) {
      // Bits are combined with OR, so neither the order of the flags nor repeats change the
      // result.
      if (row.flag == flag) result |= row.bit;
    }
  }
  return result;
}

std::optional<ble::Characteristic> GattCharacteristic1::read(const std::string& path,
                                                             const PropertyMap& properties,
                                                             const ble::Uuid& service) {
  const auto text = property<std::string>(properties, "UUID");
  const auto uuid = text ? ble::Uuid::parse(*text) : std::nullopt;
  if (!uuid) return std::nullopt;
  return ble::Characteristic{
      .service = service,
      .uuid = *uuid,
      .handle = property<std::uint16_t>(properties, "Handle").value_or(handle_from_path(path)),
      .properties = property_bits(
          property<std::vector<std::string>>(properties, "Flags").value_or(std::vector<std::string>{})),
  };
}

std::optional<ble::Bytes> GattCharacteristic1::value_change(const PropertyMap& changed) {
  return property<std::vector<std::uint8_t>>(changed, "Value");
}

bool GattCharacteristic1::notifying_stopped(const PropertyMap& changed) {
  // A missing Notifying gives an empty optional, which does not equal false, so a change that does
  // not mention it is not taken for a stop.
  return property<bool>(changed, "Notifying") == false;
}

}  // namespace vantrel::platform::bluez
