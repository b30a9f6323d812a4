#pragma once

#include <asio/awaitable.hpp>
#include <optional>
#include <string>

#include "ble/ble_services.hpp"
#include "core/records.hpp"

namespace vantrel::ble {

// The status a running scan announces, and the one of a link that delivers measurements.
ConnectionStatus scanning_status();
ConnectionStatus subscribed_status(const std::string& device_id);

// What the link is doing now, as a page that loads later needs to hear it: the recorded link
// ("Subscribed"); else a connection attempt under way (its latest "Connecting"); else a scan
// whose watcher runs ("Scanning"); else how the last link ended ("Disconnected"). None when
// nothing of the kind has happened, or the last attempt or scan has ended quietly since.
std::optional<ConnectionStatus> current_status(const BleRuntime& state);

struct LinkReport {
  std::optional<ConnectionStatus> connection;
  std::optional<HeartRateSample> latest_sample;
  std::optional<std::string> adapter_error;
  std::optional<AdapterState> adapter_state;
};

// The current status, the latest sample, the adapter's failure at start and the adapter's state
// as last told, read in one step.
asio::awaitable<LinkReport> read_link_report(SharedBleRuntime& runtime);

// Tells the windows and every link listener of a status the runtime already records.
void broadcast_status(const BleServices& services, const ConnectionStatus& status);

// Records the status as the one last announced, then broadcasts it.
asio::awaitable<void> announce_status(const BleServices& services, ConnectionStatus status);

}  // namespace vantrel::ble
