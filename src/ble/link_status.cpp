/*
 * Works out the link's present status from the runtime's fields and passes status changes on. A
 * change is first recorded under the runtime lock and then told to the windows and listeners, so a
 * page that loads later can rebuild it from the record.
 */
#include "ble/link_status.hpp"

#include "ble/ble_events.hpp"

namespace vantrel::ble {

ConnectionStatus scanning_status() {
  return {connection_state::scanning, std::nullopt, "正在扫描 Heart Rate Service"};
}

ConnectionStatus subscribed_status(const std::string& device_id) {
  return {connection_state::subscribed, device_id, "已订阅 Heart Rate Measurement"};
}

std::optional<ConnectionStatus> current_status(const BleRuntime& state) {
  const auto last_was = [&](const char* name) {
    return state.last_status && state.last_status->state == name;
  };
  // The order matters: a scan started during a live link records "Scanning" as the last status,
  // yet the answer here is still "Subscribed".
  if (state.connected_device_id) return subscribed_status(*state.connected_device_id);
  if (last_was(connection_state::connecting)) return state.last_status;
  // A watcher that ended by itself leaves its handle behind, hence the check for `finished`.
  if (state.scan_task && !state.scan_task->finished()) return scanning_status();
  if (last_was(connection_state::disconnected)) return state.last_status;
  return std::nullopt;
}

asio::awaitable<LinkReport> read_link_report(SharedBleRuntime& runtime) {
  const auto state = co_await runtime.lock();
  co_return LinkReport{current_status(*state), state->latest_sample, state->adapter_error,
                       state->adapter_state};
}

void broadcast_status(const BleServices& services, const ConnectionStatus& status) {
  announce(services.events, status);
  services.listener.status_changed(status);
}

asio::awaitable<void> announce_status(const BleServices& services, ConnectionStatus status) {
  {
    const auto state = co_await services.runtime->lock();
    state->last_status = status;
  }
  // The lock is released by now, so listeners run without it.
  broadcast_status(services, status);
}

}  // namespace vantrel::ble
