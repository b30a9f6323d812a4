#pragma once

#include <asio/awaitable.hpp>
#include <string_view>
#include <vector>

#include "ble/ble_runtime.hpp"
#include "ble/central.hpp"
#include "core/records.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// Summarizes every peripheral the stack knows and stores the heart-rate ones in the table. The
// first failure ends the pass ("读取设备列表失败: " or that of `summarize_peripheral`); what
// was stored before it stays.
asio::awaitable<Result<Done>> refresh_devices(SharedBleRuntime& runtime, Central& central,
                                              const AdapterHandle& adapter);

// Stores one heart-rate summary under its id, replacing the older one.
asio::awaitable<void> store_device(SharedBleRuntime& runtime, DeviceSummary summary);

// The peripheral whose device id is exactly `id` (letter case included). Fails with
// "读取设备列表失败: " and the stack's text, or "未找到所选设备，请重新扫描".
asio::awaitable<Result<PeripheralHandle>> find_peripheral(Central& central,
                                                          const AdapterHandle& adapter,
                                                          std::string_view id);

// The key under which entries are merged: the trimmed, lower-cased name, one shared key for
// all nameless entries.
std::string merge_key(const DeviceSummary& device);

// One entry per merge key: the strongest signal wins, on equal signals the most recent
// sighting, on a full tie the smaller id, so the input order never matters. The order of the
// result is not fixed.
std::vector<DeviceSummary> merge_by_name(const std::vector<DeviceSummary>& devices);

// Strongest signal first, unknown signals last; equal signals keep their order.
void sort_by_signal(std::vector<DeviceSummary>& devices);

// The list the pages see: refreshed from the stack when an adapter is cached (a failed refresh
// is ignored), merged by name and sorted by signal. Never fails.
asio::awaitable<std::vector<DeviceSummary>> list_devices(SharedBleRuntime& runtime,
                                                         Central& central);

}  // namespace vantrel::ble
