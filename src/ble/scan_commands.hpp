#pragma once

#include <asio/awaitable.hpp>
#include <vector>

#include "ble/ble_services.hpp"
#include "core/records.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

// "start_scan": empties the table, announces "Scanning", starts scanning with a new scan
// watcher, and answers the list found after `scan_settle`, each entry also announced as
// "ble://device-found".
asio::awaitable<Result<std::vector<DeviceSummary>>> start_scan(BleServices services);

// "stop_scan": stops scanning and the scan watcher; the table stays.
asio::awaitable<Result<bool>> stop_scan(BleServices services);

// "get_devices": the current list; never fails.
asio::awaitable<std::vector<DeviceSummary>> get_devices(BleServices services);

}  // namespace vantrel::ble
