/*
 * Turns what the stack knows of a peripheral into the record shown to the pages.
 * `summarize_peripheral` asks for properties and then the connection state, stopping at the first
 * failure, and uses the two helpers to read the advertisement.
 */
#include "ble/peripheral_summary.hpp"

#include <algorithm>

#include "ble/device_id.hpp"
#include "ble/wall_clock.hpp"
#include "text/text.hpp"

namespace vantrel::ble {

std::optional<std::string> advertised_name(const PeripheralProperties& properties) {
  // The choice is made before trimming: a local name of blanks gives none, even when an
  // alternative name exists.
  const auto& chosen = properties.local_name ? properties.local_name : properties.alternative_name;
  if (!chosen) return std::nullopt;
  const auto trimmed = text::trim_white_space(*chosen);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

bool advertises_heart_rate(const PeripheralProperties& properties) {
  return std::ranges::find(properties.services, gatt::heart_rate_service) !=
             properties.services.end() ||
         properties.service_data.contains(gatt::heart_rate_service);
}

asio::awaitable<Result<DeviceSummary>> summarize_peripheral(Central& central,
                                                            const PeripheralHandle& peripheral) {
  auto properties = co_await central.properties(peripheral);
  if (!properties) co_return Error{"读取设备属性失败: " + properties.error().message};
  const auto connected = co_await central.is_connected(peripheral);
  if (!connected) co_return Error{"读取连接状态失败: " + connected.error().message};

  DeviceSummary summary;
  summary.id = device_id_text(peripheral.address);
  // The query can succeed and still hold no properties; name, signal strength and service flag
  // then keep their defaults, and the summary is still returned.
  if (*properties) {
    summary.name = advertised_name(**properties);
    summary.rssi = (*properties)->rssi;
    summary.has_heart_rate_service = advertises_heart_rate(**properties);
  }
  summary.is_connected = *connected;
  summary.last_seen_ms = unix_time_ms();
  co_return summary;
}

}  // namespace vantrel::ble
