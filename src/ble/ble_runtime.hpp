#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "async/async_mutex.hpp"
#include "async/task.hpp"
#include "ble/adapter_state.hpp"
#include "ble/central.hpp"
#include "core/records.hpp"

namespace vantrel::ble {

// All Bluetooth state of the program. Reached only through `SharedBleRuntime::lock()`, and held
// only for short steps: never across a Bluetooth call, a sleep, a stream wait or an event.
struct BleRuntime {
  // The adapter in use, once found; forgotten when it goes away (the next one found is taken).
  std::optional<AdapterHandle> adapter;
  // What the pages were last told of the adapter ("ble://adapter-state"); none until known.
  std::optional<AdapterState> adapter_state;
  // Heart-rate peripherals seen while scanning, by device id (always their `id`).
  std::unordered_map<std::string, DeviceSummary> devices;
  // The scan watcher of the latest scan.
  std::optional<async::TaskHandle> scan_task;
  // The link: set together by a successful connection, cleared by a disconnection or by the end
  // of the link.
  std::optional<std::string> connected_device_id;
  std::optional<PeripheralHandle> connected_peripheral;
  std::optional<async::TaskHandle> notification_task;
  // The last decoded measurement of the current link.
  std::optional<HeartRateSample> latest_sample;
  // The status last announced to the pages, so that a page loading later can be told what the
  // link is doing (see link_status.hpp). A connection attempt takes its status back when it fails.
  std::optional<ConnectionStatus> last_status;
  // Why no adapter could be had at start, until one is found: "ble://error" is sent only once,
  // maybe before any page listens, so a page that loads later hears it from here.
  std::optional<std::string> adapter_error;
};

using SharedBleRuntime = async::Guarded<BleRuntime>;

}  // namespace vantrel::ble
