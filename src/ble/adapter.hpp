#pragma once

#include <asio/awaitable.hpp>

#include "ble/ble_runtime.hpp"
#include "ble/ble_services.hpp"
#include "ble/central.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// Why no adapter could be had when the machine has none.
inline constexpr const char* no_adapter_text = "未找到蓝牙适配器";

// The cached adapter, or the stack's first one (then cached until the adapter watch sees it go).
// Fails with "读取蓝牙适配器失败: " and the stack's text, or "未找到蓝牙适配器".
asio::awaitable<Result<AdapterHandle>> acquire_adapter(SharedBleRuntime& runtime, Central& central);

// The start-up task: acquires the adapter once; a failure is kept in the runtime for pages that
// load later, puts the tray back to its neutral state and is broadcast as "ble://error".
asio::awaitable<void> initialise_adapter(BleServices services);

}  // namespace vantrel::ble
