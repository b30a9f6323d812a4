// BlueZ's names read from text a peer sends (addresses, object paths, UUIDs): what is read
// back is written the same, and what is written reads back the same.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ble/device_id.hpp"
#include "ble/uuid.hpp"
#include "fuzz/fuzz_check.hpp"
#include "platform/linux/bluez/bluez_names.hpp"

namespace {

std::string upper(std::string_view text) {
  std::string result{text};
  std::ranges::transform(result, result.begin(), [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
  });
  return result;
}

std::string lower(std::string_view text) {
  std::string result{text};
  std::ranges::transform(result, result.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  namespace bluez = platform::bluez;
  const std::string_view text{reinterpret_cast<const char*>(data), size};

  if (const auto address = bluez::parse_address(text)) {
    FUZZ_CHECK(ble::device_id_text(*address) == upper(text));
  }

  if (const auto uuid = ble::Uuid::parse(text)) {
    const std::string written = uuid->to_string();
    FUZZ_CHECK(written.size() == 36);
    FUZZ_CHECK(ble::Uuid::parse(written) == uuid);
    if (size == 36) FUZZ_CHECK(written == lower(text));
  }

  // Any path under an adapter: a device found in it is the one its own path names.
  const std::string_view adapter = "/org/bluez/hci0";
  if (const auto device = bluez::device_of_path(adapter, text)) {
    const ble::PeripheralHandle peripheral{{bluez::adapter_name(adapter)}, device->address};
    FUZZ_CHECK(upper(device->device_path) == upper(bluez::device_path(peripheral)));
    FUZZ_CHECK(text.starts_with(device->device_path));
    FUZZ_CHECK(device->is_device_itself == (text.size() == device->device_path.size()));
  }

  // Six bytes as an address: its path and its text read back as the same address.
  if (size >= 6) {
    ble::DeviceAddress address{};
    std::copy_n(data, address.size(), address.begin());
    const ble::PeripheralHandle peripheral{{"hci0"}, address};
    const auto device = bluez::device_of_path(adapter, bluez::device_path(peripheral));
    FUZZ_CHECK(device && device->address == address && device->is_device_itself);
    FUZZ_CHECK(bluez::parse_address(ble::device_id_text(address)) == address);
  }
  return 0;
}
