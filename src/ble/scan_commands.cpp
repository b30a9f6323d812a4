/*
 * Carries out the scan commands on the shared runtime and the Bluetooth stack. `start_scan`
 * replaces the running watcher, clears the table, starts the stack's scan and spawns a new watcher
 * that fills the table while the command waits to answer. `stop_scan` undoes this but leaves the
 * table for `get_devices`.
 */
#include "ble/scan_commands.hpp"

#include "async/sleep.hpp"
#include "async/task.hpp"
#include "ble/adapter.hpp"
#include "ble/ble_events.hpp"
#include "ble/device_list.hpp"
#include "ble/link_status.hpp"
#include "ble/scan_watcher.hpp"

namespace vantrel::ble {
namespace {

// Stops the scan watcher recorded in the runtime, if any. Called with the runtime locked, so
// the stop reaches the watcher before anything it may be waiting for.
void stop_watcher(BleRuntime& state) {
  // The slot is emptied as the watcher is taken out, so a second call finds nothing to stop.
  if (auto watcher = std::exchange(state.scan_task, std::nullopt)) watcher->stop();
}

}  // namespace

asio::awaitable<Result<std::vector<DeviceSummary>>> start_scan(BleServices services) {
  auto adapter = co_await acquire_adapter(*services.runtime, *services.central);
  if (!adapter) co_return std::move(adapter).error();
  // Opened before scanning starts, so that early reports reach the watcher. A failure up to here
  // leaves an earlier scan's watcher and table untouched.
  auto events = co_await services.central->adapter_events(*adapter);
  if (!events) co_return Error{"监听扫描事件失败: " + events.error().message};
  {
    const auto state = co_await services.runtime->lock();
    // The old watcher is stopped under the same lock that clears the table, before it can go on to
    // refill it.
    stop_watcher(*state);
    state->devices.clear();
  }
  co_await announce_status(services, scanning_status());
  const auto started = co_await services.central->start_scan(*adapter, ScanFilter{});
  if (!started) co_return Error{"启动扫描失败: " + started.error().message};

  // Spawned as a task of its own, with its own copy of the services, so it keeps running after
  // this command has answered.
  auto watcher = async::spawn_task(services.executor,
                                   watch_scan(services, *adapter, std::move(events).value()));
  {
    const auto state = co_await services.runtime->lock();
    // A concurrent "start_scan" may have stored its watcher since: this one replaces it.
    stop_watcher(*state);
    state->scan_task = std::move(watcher);
  }
  // Waits without the lock, which the watcher needs to store what it finds.
  co_await async::sleep_for(services.timings.scan_settle);
  auto listed = co_await list_devices(*services.runtime, *services.central);
  for (const auto& device : listed) announce_found(services.events, device);
  co_return listed;
}

asio::awaitable<Result<bool>> stop_scan(BleServices services) {
  const auto adapter = co_await acquire_adapter(*services.runtime, *services.central);
  if (!adapter) co_return adapter.error();
  const auto stopped = co_await services.central->stop_scan(*adapter);
  // When the stack refuses to stop, the watcher stays in place and keeps the table fresh.
  if (!stopped) co_return Error{"停止扫描失败: " + stopped.error().message};
  const auto state = co_await services.runtime->lock();
  stop_watcher(*state);
  co_return true;
}

asio::awaitable<std::vector<DeviceSummary>> get_devices(BleServices services) {
  auto listed = co_await list_devices(*services.runtime, *services.central);
  co_return listed;
}

}  // namespace vantrel::ble
