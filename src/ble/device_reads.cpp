/*
 * Answers single reads about the current link: battery and device details come from the
 * peripheral, the latest heart rate from the runtime's record. The peripheral reads first copy the
 * linked handle, then look up a readable characteristic by UUID and ask the stack for its value.
 * Battery failures are reported, while missing device details become fallback texts. Both readings
 * also go to the listener before they are returned.
 */
#include "ble/device_reads.hpp"

#include <array>

#include "ble/characteristic_lookup.hpp"
#include "text/text.hpp"

namespace vantrel::ble {
namespace {

constexpr const char* unknown_location = "Unknown / 未知";

// The linked peripheral, taken under the lock; every read happens after it is released.
asio::awaitable<Result<PeripheralHandle>> linked_peripheral(SharedBleRuntime& runtime) {
  // The caller gets a copy of the handle, so the link can be ended or replaced while reads on it
  // are still under way.
  const auto state = co_await runtime.lock();
  if (!state->connected_peripheral) co_return Error{"尚未连接设备"};
  co_return *state->connected_peripheral;
}

// A readable characteristic's value; none when it is missing or the read fails.
asio::awaitable<std::optional<Bytes>> read_value(Central& central,
                                                 const PeripheralHandle& peripheral,
                                                 const Uuid& uuid) {
  const auto characteristic =
      co_await find_characteristic(central, peripheral, uuid, characteristic_property::read);
  if (!characteristic) co_return std::nullopt;
  auto value = co_await central.read(peripheral, *characteristic);
  if (!value) co_return std::nullopt;
  co_return std::move(value).value();
}

// A string characteristic as text; empty when it cannot be had or is not UTF-8.
asio::awaitable<std::string> read_text(Central& central, const PeripheralHandle& peripheral,
                                       const Uuid& uuid) {
  const auto value = co_await read_value(central, peripheral, uuid);
  if (!value) co_return std::string{};
  // Callers cannot tell a missing, unreadable, badly encoded or truly empty text apart.
  co_return text::utf8_text(*value).value_or(std::string{});
}

}  // namespace

std::string body_sensor_location_text(std::span<const std::uint8_t> value) {
  static constexpr std::array<const char*, 7> locations{
      "Other / 其他", "Chest / 胸部",    "Wrist / 手腕", "Finger / 手指",
      "Hand / 手",    "Ear Lobe / 耳垂", "Foot / 脚",
  };
  // The empty check must come before the first byte is used. Codes 0 to 6 have a name: 1 gives the
  // chest, 7 is already unknown.
  if (value.empty() || value[0] >= locations.size()) return unknown_location;
  return locations[value[0]];
}

asio::awaitable<Result<BatteryReading>> read_battery(BleServices services, std::string device_id) {
  const auto peripheral = co_await linked_peripheral(*services.runtime);
  if (!peripheral) co_return peripheral.error();
  // Looked up here and not through `read_value`, which would merge a missing characteristic and a
  // failed read into one answer; each has its own error text.
  const auto battery = co_await find_characteristic(
      *services.central, *peripheral, gatt::battery_level, characteristic_property::read);
  if (!battery) co_return Error{"设备未提供 Battery Level 0x2A19"};
  const auto value = co_await services.central->read(*peripheral, *battery);
  if (!value) co_return Error{"读取电量失败: " + value.error().message};
  // A successful read without bytes counts as level 0, not as a failure.
  const std::uint8_t level = value->empty() ? 0 : value->front();
  BatteryReading reading{std::move(device_id), level};
  services.listener.battery_read(reading);
  co_return reading;
}

asio::awaitable<Result<DeviceInfo>> read_device_info(BleServices services, std::string device_id) {
  const auto peripheral = co_await linked_peripheral(*services.runtime);
  if (!peripheral) co_return peripheral.error();
  Central& central = *services.central;
  DeviceInfo info;
  info.device_id = std::move(device_id);
  // The reads run one after another, and one that fails leaves its field empty without stopping
  // the rest.
  info.manufacturer = co_await read_text(central, *peripheral, gatt::manufacturer_name);
  info.model = co_await read_text(central, *peripheral, gatt::model_number);
  info.firmware = co_await read_text(central, *peripheral, gatt::firmware_revision);
  const auto location = co_await read_value(central, *peripheral, gatt::body_sensor_location);
  info.sensor_location = location ? body_sensor_location_text(*location) : unknown_location;
  services.listener.device_info_read(info);
  co_return info;
}

asio::awaitable<std::optional<HeartRateSample>> get_latest_heart_rate(BleServices services) {
  const auto state = co_await services.runtime->lock();
  co_return state->latest_sample;
}

}  // namespace vantrel::ble
