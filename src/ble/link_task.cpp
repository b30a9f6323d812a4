/*
 * Runs one link from its first notification to its recorded end. `run_link` waits in a loop on
 * three sources: the notification stream, the adapter's events and a periodic connection check.
 * Notifications go through `publish_measurement` to the tray, the runtime, the windows and the
 * listeners; the first sign of an ended link gives a reason that `end_link` records and announces.
 * The runtime is locked just for short updates, not while the stack is asked or listeners are
 * told.
 */
#include "ble/link_task.hpp"

#include <asio/this_coro.hpp>

#include "async/first_ready.hpp"
#include "async/periodic_timer.hpp"
#include "ble/ble_events.hpp"
#include "ble/device_id.hpp"
#include "ble/heart_rate_measurement.hpp"
#include "ble/link_status.hpp"
#include "ble/wall_clock.hpp"

namespace vantrel::ble {
namespace {

constexpr const char* notifications_ended = "心率通知流已结束";
constexpr const char* connection_lost = "设备连接已断开";

enum class LinkSource { notification, adapter_event, check };

// The next source with something to give. Once the adapter's event stream has ended it is left
// out, so that its end is not served over and over.
asio::awaitable<LinkSource> next_source(async::FirstReady& first_ready,
                                        Notifications& notifications, AdapterEvents& events,
                                        async::PeriodicTimer& check) {
  if (events.finished()) {
    // Indexes follow the argument order, so without the events index 1 means the check, not an
    // adapter event.
    const auto which = co_await first_ready(notifications, check);
    co_return which == 0 ? LinkSource::notification : LinkSource::check;
  }
  switch (co_await first_ready(notifications, events, check)) {
    case 0:
      co_return LinkSource::notification;
    case 1:
      co_return LinkSource::adapter_event;
    default:
      co_return LinkSource::check;
  }
}

// Events may name no peripheral, and the adapter reports other devices too, so the address is
// compared in its text form.
bool reports_disconnection_of(const AdapterEvent& event, const std::string& device_id) {
  return event.kind == AdapterEventKind::disconnected && event.peripheral &&
         device_id_text(*event.peripheral) == device_id;
}

}  // namespace

asio::awaitable<bool> publish_measurement(const BleServices& services, const std::string& device_id,
                                          const Notification& notification) {
  // The stream can carry values of other characteristics; these are dropped before decoding.
  if (notification.characteristic != gatt::heart_rate_measurement) co_return false;
  const auto bpm = decode_heart_rate_measurement(notification.value);
  if (!bpm) co_return false;
  services.tray.update_tray_heart_rate(*bpm);
  HeartRateSample sample{*bpm, unix_time_ms(), device_id};
  {
    const auto state = co_await services.runtime->lock();
    // Stored before the broadcast, so whoever reads the runtime on hearing of the sample finds
    // this one or a newer state.
    state->latest_sample = sample;
  }
  announce_sample(services.events, sample);
  services.listener.measured(
      sample, {decode_measurement_detail(notification.value), sample.timestamp_ms, device_id});
  co_return true;
}

asio::awaitable<void> end_link(const BleServices& services, const PeripheralHandle& peripheral,
                               const std::string& device_id, const char* reason) {
  // If the stack cannot say whether the peripheral is up, no disconnect is tried; a failed
  // disconnect is ignored as well, so the runtime is still cleaned up.
  const auto connected = co_await services.central->is_connected(peripheral);
  if (connected && *connected) (void)co_await services.central->disconnect(peripheral);
  const ConnectionStatus ended{connection_state::disconnected, device_id, reason};
  {
    const auto state = co_await services.runtime->lock();
    // A newer link, or none, owns the runtime now: leave it alone.
    if (state->connected_device_id != device_id) co_return;
    state->connected_peripheral.reset();
    state->connected_device_id.reset();
    state->latest_sample.reset();
    // This very task: let go of its handle without stopping it.
    state->notification_task.reset();
    // Set under the same lock that clears the link, so `current_status` cannot see the link gone
    // while the old status is still recorded.
    state->last_status = ended;
  }
  services.tray.reset_tray_heart_rate();
  broadcast_status(services, ended);
}

// Serves the link until it ends by itself, and says why it ended.
asio::awaitable<const char*> watch_link(const BleServices& services,
                                        const PeripheralHandle& peripheral,
                                        const std::string& device_id, Notifications& notifications,
                                        AdapterEvents& events) {
  const auto executor = co_await asio::this_coro::executor;
  // The first check is due at once, the later ones a period apart.
  async::PeriodicTimer check(executor, services.timings.link_check_period);
  async::FirstReady first_ready;
  for (;;) {
    switch (co_await next_source(first_ready, notifications, events, check)) {
      case LinkSource::notification: {
        const auto notification = notifications.try_next();
        // The source was reported ready, so an empty result means that the stream has ended, not
        // that a value is still to come.
        if (!notification) co_return notifications_ended;
        co_await publish_measurement(services, device_id, *notification);
        break;
      }
      case LinkSource::adapter_event: {
        const auto event = events.try_next();
        // An empty event marks the end of the adapter's stream, which does not end the link: the
        // loop goes on with notifications and the check.
        if (event && reports_disconnection_of(*event, device_id)) co_return connection_lost;
        break;
      }
      case LinkSource::check: {
        // Uses up the tick, so that the check waits for the next period instead of being ready
        // again at once.
        check.take();
        const auto connected = co_await services.central->is_connected(peripheral);
        // A failed query counts as a lost connection, just like a plain "not connected".
        if (!connected || !*connected) co_return connection_lost;
        break;
      }
    }
  }
}

// Parameters are taken by value because the task outlives its caller's arguments; the helpers it
// awaits borrow them by reference from this coroutine's frame.
asio::awaitable<void> run_link(BleServices services, PeripheralHandle peripheral,
                               std::string device_id, Notifications notifications,
                               AdapterEvents events, async::Latch recorded) {
  const char* reason = co_await watch_link(services, peripheral, device_id, notifications, events);
  co_await recorded.wait();
  co_await end_link(services, peripheral, device_id, reason);
}

}  // namespace vantrel::ble
