#include "ble/link_commands.hpp"

#include "async/sleep.hpp"
#include "async/task.hpp"
#include "ble/adapter.hpp"
#include "ble/ble_events.hpp"
#include "ble/characteristic_lookup.hpp"
#include "ble/device_list.hpp"
#include "ble/link_status.hpp"
#include "ble/link_task.hpp"

namespace vantrel::ble {
namespace {

ConnectionStatus connecting(const std::string& device_id, const char* step) {
  return {connection_state::connecting, device_id, step};
}

// A stack call against a time limit; the limit passing reads like the stack's own failure.
template <typename T>
asio::awaitable<Result<T>> within_limit(async::Duration limit, asio::awaitable<Result<T>> call) {
  auto outcome = co_await async::within(limit, std::move(call));
  if (!outcome) co_return Error{time_limit_description(limit)};
  co_return std::move(*outcome);
}

// Brings the link up unless it already is. Fails with the texts of "connect_device".
asio::awaitable<Result<Done>> ensure_connected(const BleServices& services,
                                               const PeripheralHandle& peripheral) {
  const auto connected = co_await services.central->is_connected(peripheral);
  if (!connected) co_return Error{"读取连接状态失败: " + connected.error().message};
  if (*connected) co_return Done{};
  const auto linked =
      co_await within_limit(services.timings.connect_limit, services.central->connect(peripheral));
  if (!linked) co_return Error{"连接失败: " + linked.error().message};
  co_return Done{};
}

// Records the new link in one step, stopping the task of the link it replaces.
asio::awaitable<void> record_link(const BleServices& services, const PeripheralHandle& peripheral,
                                  const std::string& device_id, async::TaskHandle task) {
  const auto state = co_await services.runtime->lock();
  if (auto previous = std::exchange(state->notification_task, std::nullopt)) previous->stop();
  state->connected_peripheral = peripheral;
  state->connected_device_id = device_id;
  state->notification_task = std::move(task);
}

// From bringing the link up to the running notification task. `link_up` turns true once
// the link is up, so that a later failure knows a link is there.
asio::awaitable<Result<ConnectionStatus>> bring_up_link(const BleServices& services,
                                                        const AdapterHandle& adapter,
                                                        const PeripheralHandle& peripheral,
                                                        const std::string& device_id,
                                                        bool& link_up) {
  Central& central = *services.central;
  co_await announce_status(services, connecting(device_id, "建立连接"));
  const auto linked = co_await ensure_connected(services, peripheral);
  if (!linked) co_return linked.error();
  link_up = true;

  co_await announce_status(services, connecting(device_id, "发现服务"));
  const auto discovered = co_await within_limit(services.timings.discovery_limit,
                                                central.discover_services(peripheral));
  if (!discovered) co_return Error{"发现服务失败: " + discovered.error().message};
  const auto measurement = co_await find_characteristic(
      central, peripheral, gatt::heart_rate_measurement, characteristic_property::notify);
  if (!measurement) co_return Error{"未找到 Heart Rate Measurement 通知特征 0x2A37"};

  co_await announce_status(services, connecting(device_id, "订阅心率"));
  const auto subscribed = co_await central.subscribe(peripheral, *measurement);
  if (!subscribed) co_return Error{"订阅心率通知失败: " + subscribed.error().message};
  auto notifications = co_await central.notifications(peripheral);
  if (!notifications) co_return Error{"创建通知流失败: " + notifications.error().message};
  auto events = co_await central.adapter_events(adapter);
  if (!events) co_return Error{"监听连接事件失败: " + events.error().message};

  const async::Latch recorded;
  auto task = async::spawn_task(
      services.executor, run_link(services, peripheral, device_id,
                                  std::move(notifications).value(), std::move(events).value(),
                                  recorded));
  co_await record_link(services, peripheral, device_id, std::move(task));

  const auto status = subscribed_status(device_id);
  co_await announce_status(services, status);
  // A link that has already ended may now tear itself down and say so, after "Subscribed".
  recorded.open();
  co_return status;
}

// A failed attempt takes its "Connecting" back, and takes down a link that came up for it
// unless that link is the one the runtime records: nobody else would ever end it. Then it says
// how it ended, for the windows that saw it begin but wait on no answer.
asio::awaitable<void> abandon_attempt(const BleServices& services,
                                      const PeripheralHandle& peripheral,
                                      const std::string& device_id, bool link_up,
                                      const Error& failure) {
  bool owned = false;
  {
    const auto state = co_await services.runtime->lock();
    owned = state->connected_device_id == device_id;
    const auto& last = state->last_status;
    if (last && last->state == connection_state::connecting && last->device_id == device_id) {
      state->last_status.reset();
    }
  }
  if (link_up && !owned) (void)co_await services.central->disconnect(peripheral);
  announce_connect_failure(services.events, {device_id, failure.message});
}

}  // namespace

std::string time_limit_description(async::Duration limit) {
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
  if (milliseconds % 1000 == 0) {
    return "timed out after " + std::to_string(milliseconds / 1000) + " s";
  }
  return "timed out after " + std::to_string(milliseconds) + " ms";
}

asio::awaitable<Result<ConnectionStatus>> connect_device(BleServices services,
                                                         std::string device_id) {
  Central& central = *services.central;
  const auto adapter = co_await acquire_adapter(*services.runtime, central);
  if (!adapter) co_return adapter.error();
  const auto peripheral = co_await find_peripheral(central, *adapter, device_id);
  if (!peripheral) co_return peripheral.error();
  {
    const auto state = co_await services.runtime->lock();
    state->latest_sample.reset();
  }

  co_await announce_status(services, connecting(device_id, "停止扫描"));
  // The watcher goes first: one still running could start scanning again at its next re-scan,
  // after the stack has stopped.
  {
    const auto state = co_await services.runtime->lock();
    if (auto watcher = std::exchange(state->scan_task, std::nullopt)) watcher->stop();
  }
  (void)co_await central.stop_scan(*adapter);

  bool link_up = false;
  auto linked = co_await bring_up_link(services, *adapter, *peripheral, device_id, link_up);
  if (!linked) co_await abandon_attempt(services, *peripheral, device_id, link_up, linked.error());
  co_return linked;
}

asio::awaitable<Result<ConnectionStatus>> disconnect_device(BleServices services) {
  std::optional<PeripheralHandle> peripheral;
  {
    const auto state = co_await services.runtime->lock();
    peripheral = std::exchange(state->connected_peripheral, std::nullopt);
    // Stopped while the runtime is locked, so the task cannot end the link on its own first.
    if (auto task = std::exchange(state->notification_task, std::nullopt)) task->stop();
  }
  std::optional<Error> refused;
  if (peripheral) {
    const auto connected = co_await services.central->is_connected(*peripheral);
    if (connected && *connected) {
      const auto down = co_await services.central->disconnect(*peripheral);
      if (!down) refused = Error{"断开连接失败: " + down.error().message};
    }
  }
  // Refused or not, the link's task is stopped and its peripheral let go: no value follows, so
  // no display may keep showing the last one.
  const ConnectionStatus status{connection_state::disconnected, std::nullopt, "用户手动断开"};
  {
    const auto state = co_await services.runtime->lock();
    state->connected_device_id.reset();
    state->latest_sample.reset();
    state->last_status = status;
  }
  services.tray.reset_tray_heart_rate();
  broadcast_status(services, status);
  if (refused) co_return *refused;
  co_return status;
}

}  // namespace vantrel::ble
