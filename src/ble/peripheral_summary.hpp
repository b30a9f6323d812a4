#pragma once

#include <asio/awaitable.hpp>
#include <optional>
#include <string>

#include "ble/central.hpp"
#include "core/records.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// The advertised name to show: the local name, else the alternative one, without white space
// at either end; none when that leaves nothing.
std::optional<std::string> advertised_name(const PeripheralProperties& properties);

// Whether the advertisement offers the Heart Rate Service, in its service list or its service
// data.
bool advertises_heart_rate(const PeripheralProperties& properties);

// The peripheral as the pages see it, asked of the stack now. Fails with
// "读取设备属性失败: " or "读取连接状态失败: " and the stack's text.
asio::awaitable<Result<DeviceSummary>> summarize_peripheral(Central& central,
                                                            const PeripheralHandle& peripheral);

}  // namespace vantrel::ble
