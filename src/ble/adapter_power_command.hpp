#pragma once

#include <asio/awaitable.hpp>

#include "ble/ble_services.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

inline constexpr const char* turn_on_failed_prefix = "打开蓝牙失败: ";
inline constexpr const char* blocked_text = "蓝牙已被系统禁用";
inline constexpr const char* not_allowed_text = "系统不允许本应用打开蓝牙";

// "turn_on_bluetooth": switches the radio of the adapter in use on (the adapter is acquired as
// for a scan) and answers true once the stack has done it; the new state is told to the pages
// at once. The system's switch holding it off fails with "蓝牙已被系统禁用" (and is told as
// "blocked"), a refusal by the system's policy with "系统不允许本应用打开蓝牙", any other failure
// with "打开蓝牙失败: " and the stack's text.
asio::awaitable<Result<bool>> turn_on_bluetooth(BleServices services);

}  // namespace vantrel::ble
