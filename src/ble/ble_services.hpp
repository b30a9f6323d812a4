#pragma once

#include <asio/any_io_executor.hpp>
#include <chrono>
#include <memory>

#include "async/sleep.hpp"
#include "ble/ble_runtime.hpp"
#include "ble/central.hpp"
#include "ble/link_listener.hpp"
#include "ble/tray_heart_rate.hpp"
#include "core/event_sink.hpp"

namespace vantrel::ble {

// The waits of the heart-rate link. Tests shorten them; the program uses the defaults.
struct BleTimings {
  // "start_scan" lists what this much scanning has found.
  async::Duration scan_settle = std::chrono::milliseconds(600);
  // The scan watcher refreshes the table this often, and restarts scanning this often, with a
  // pause between stopping and starting again.
  async::Duration refresh_period = std::chrono::milliseconds(500);
  async::Duration rescan_period = std::chrono::seconds(3);
  async::Duration rescan_pause = std::chrono::milliseconds(120);
  // A link asks this often whether it is still up.
  async::Duration link_check_period = std::chrono::seconds(1);
  // Limits on bringing a link up and on discovering its services.
  async::Duration connect_limit = std::chrono::seconds(10);
  async::Duration discovery_limit = std::chrono::seconds(10);
  // When the stack stops telling of its adapters (its bus broke), asked again after this long.
  async::Duration adapter_watch_retry = std::chrono::seconds(5);
};

// What the Bluetooth commands and tasks work with. Copies are cheap and share everything; the
// tray and the event sink must outlive every task (they live as long as the process).
struct BleServices {
  asio::any_io_executor executor;
  std::shared_ptr<SharedBleRuntime> runtime;
  std::shared_ptr<Central> central;
  TrayHeartRate& tray;
  EventSink& events;
  BleTimings timings{};
  // Everything else that follows the link; must outlive every task, like the tray.
  LinkListener& listener = no_link_listeners();
};

}  // namespace vantrel::ble
