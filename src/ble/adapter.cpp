#include "ble/adapter.hpp"

#include "ble/ble_events.hpp"
#include "core/json.hpp"

namespace vantrel::ble {

asio::awaitable<Result<AdapterHandle>> acquire_adapter(SharedBleRuntime& runtime,
                                                       Central& central) {
  {
    const auto state = co_await runtime.lock();
    if (state->adapter) co_return *state->adapter;
  }
  auto adapters = co_await central.adapters();
  if (!adapters) co_return Error{"读取蓝牙适配器失败: " + adapters.error().message};
  if (adapters->empty()) co_return Error{no_adapter_text};
  auto first = std::move(adapters->front());
  // Another task may have stored one meanwhile; the latest store wins, both work.
  {
    const auto state = co_await runtime.lock();
    state->adapter = first;
    state->adapter_error.reset();
  }
  co_return first;
}

asio::awaitable<void> initialise_adapter(BleServices services) {
  const auto adapter = co_await acquire_adapter(*services.runtime, *services.central);
  if (adapter) co_return;
  {
    const auto state = co_await services.runtime->lock();
    // A command may have found an adapter meanwhile: then the failure is no longer true.
    if (!state->adapter) state->adapter_error = adapter.error().message;
  }
  services.tray.reset_tray_heart_rate();
  services.events.emit(event_name::error, compact(Json(adapter.error().message)));
}

}  // namespace vantrel::ble
