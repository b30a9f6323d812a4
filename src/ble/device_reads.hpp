#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ble/ble_services.hpp"
#include "core/records.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// "read_battery": the linked peripheral's Battery Level, labelled with `device_id` as given.
// Fails with "尚未连接设备", "设备未提供 Battery Level 0x2A19" or "读取电量失败: " and the
// stack's text.
asio::awaitable<Result<BatteryReading>> read_battery(BleServices services, std::string device_id);

// "read_device_info": maker, model, firmware and body sensor location of the linked peripheral,
// labelled with `device_id` as given. A value that cannot be had is empty (the location then
// reads "Unknown / 未知"); only a missing link fails, with "尚未连接设备".
asio::awaitable<Result<DeviceInfo>> read_device_info(BleServices services, std::string device_id);

// "get_latest_heart_rate": the latest sample of the current link, if any.
asio::awaitable<std::optional<HeartRateSample>> get_latest_heart_rate(BleServices services);

// The Body Sensor Location as text, chosen by its first byte.
std::string body_sensor_location_text(std::span<const std::uint8_t> value);

}  // namespace vantrel::ble
