#include "ble/scan_watcher.hpp"

#include <algorithm>
#include <asio/this_coro.hpp>

#include "async/first_ready.hpp"
#include "async/periodic_timer.hpp"
#include "async/sleep.hpp"
#include "ble/device_id.hpp"
#include "ble/device_list.hpp"
#include "ble/peripheral_summary.hpp"

namespace vantrel::ble {
namespace {

// Stores the peripheral an adapter event names when it is, or may be, a heart-rate one.
asio::awaitable<void> handle_event(const BleServices& services, const AdapterHandle& adapter,
                                   const AdapterEvent& event) {
  if (!event.peripheral) co_return;
  const auto id = device_id_text(*event.peripheral);
  bool known = false;
  {
    const auto state = co_await services.runtime->lock();
    known = state->devices.contains(id);
  }
  if (!known && !is_relevant(event)) co_return;
  // The event names its peripheral: reading that one tells whether the stack knows it. Listing
  // every peripheral to find it made each event cost as much as the whole crowd around.
  const PeripheralHandle peripheral{adapter, *event.peripheral};
  auto summary = co_await summarize_peripheral(*services.central, peripheral);
  if (!summary) co_return;
  if (!summary->has_heart_rate_service) summary->has_heart_rate_service = hints_heart_rate(event);
  if (!summary->has_heart_rate_service) co_return;
  co_await store_device(*services.runtime, std::move(summary).value());
}

// Restarts scanning so that the stack keeps reporting peripherals it has already seen; every
// failure is ignored, the next round tries again.
asio::awaitable<void> rescan(const BleServices& services, const AdapterHandle& adapter) {
  (void)co_await services.central->stop_scan(adapter);
  co_await async::sleep_for(services.timings.rescan_pause);
  (void)co_await services.central->start_scan(adapter, ScanFilter{});
  (void)co_await refresh_devices(*services.runtime, *services.central, adapter);
}

}  // namespace

bool hints_heart_rate(const AdapterEvent& event) {
  switch (event.kind) {
    case AdapterEventKind::service_data_advertisement:
      return event.service_data.contains(gatt::heart_rate_service);
    case AdapterEventKind::services_advertisement:
      return std::ranges::find(event.services, gatt::heart_rate_service) != event.services.end();
    default:
      return false;
  }
}

bool is_relevant(const AdapterEvent& event) {
  switch (event.kind) {
    case AdapterEventKind::discovered:
    case AdapterEventKind::updated:
    case AdapterEventKind::services_modified:
    case AdapterEventKind::rssi_update:
      return true;
    case AdapterEventKind::service_data_advertisement:
    case AdapterEventKind::services_advertisement:
      return hints_heart_rate(event);
    default:
      return false;
  }
}

asio::awaitable<void> watch_scan(BleServices services, AdapterHandle adapter,
                                 AdapterEvents events) {
  const auto executor = co_await asio::this_coro::executor;
  async::PeriodicTimer refresh(executor, services.timings.refresh_period);
  async::PeriodicTimer rescan_timer(executor, services.timings.rescan_period);
  // The first restart comes one period after the start; the first refresh comes at once.
  rescan_timer.take();
  async::FirstReady first_ready;
  for (;;) {
    switch (co_await first_ready(events, refresh, rescan_timer)) {
      case 0: {
        const auto event = events.try_next();
        if (!event) co_return;  // the stream has ended
        co_await handle_event(services, adapter, *event);
        break;
      }
      case 1:
        refresh.take();
        (void)co_await refresh_devices(*services.runtime, *services.central, adapter);
        break;
      default:
        rescan_timer.take();
        co_await rescan(services, adapter);
    }
  }
}

}  // namespace vantrel::ble
