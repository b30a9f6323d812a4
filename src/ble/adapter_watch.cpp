#include "ble/adapter_watch.hpp"

#include <algorithm>
#include <string>

#include "async/sleep.hpp"
#include "ble/adapter.hpp"
#include "ble/ble_events.hpp"
#include "core/json.hpp"

namespace vantrel::ble {
namespace {

bool radio_off(std::optional<AdapterState> state) {
  return state == AdapterState::off || state == AdapterState::blocked;
}

}  // namespace

asio::awaitable<void> tell_adapter_state(const BleServices& services,
                                         std::optional<AdapterHandle> adapter, AdapterState next) {
  // Told while the state is held, so that two tellers on different threads are heard in the
  // order their states took hold and the last word is the state kept.
  const auto state = co_await services.runtime->lock();
  if (adapter && state->adapter != adapter) co_return;
  if (state->adapter_state == next) co_return;
  const bool was_off = radio_off(state->adapter_state);
  state->adapter_state = next;
  if (radio_off(next) != was_off) services.tray.say_bluetooth_off(radio_off(next));
  services.events.emit(event_name::adapter_state,
                       compact(Json(std::string(adapter_state_text(next)))));
}

namespace {

// The adapter in use, or the first one listed, and its power told; "none" when there is none.
// A stack that cannot be asked leaves the state as it was.
asio::awaitable<void> take_up_adapter(const BleServices& services) {
  auto adapter = co_await acquire_adapter(*services.runtime, *services.central);
  if (!adapter) {
    if (adapter.error().message == no_adapter_text) {
      co_await tell_adapter_state(services, std::nullopt, AdapterState::none);
    }
    co_return;
  }
  const AdapterHandle in_use = *adapter;
  auto power = co_await services.central->adapter_power(in_use);
  if (power) co_await tell_adapter_state(services, in_use, state_of(*power));
}

asio::awaitable<void> forget_if_in_use(const BleServices& services, const AdapterHandle& gone) {
  {
    const auto state = co_await services.runtime->lock();
    if (state->adapter != gone) co_return;
    state->adapter.reset();
  }
  co_await take_up_adapter(services);
}

// While no stream told of changes, the adapter in use may have gone: a stack that lists
// adapters without it has lost it.
asio::awaitable<void> forget_unless_listed(const BleServices& services) {
  auto listed = co_await services.central->adapters();
  if (!listed) co_return;
  const auto state = co_await services.runtime->lock();
  if (state->adapter && std::ranges::find(*listed, *state->adapter) == listed->end()) {
    state->adapter.reset();
  }
}

asio::awaitable<bool> has_adapter(const BleServices& services) {
  const auto state = co_await services.runtime->lock();
  co_return state->adapter.has_value();
}

asio::awaitable<void> follow(const BleServices& services, const AdapterChange& change) {
  switch (change.kind) {
    case AdapterChangeKind::appeared: {
      const bool in_use = co_await has_adapter(services);
      if (!in_use) co_await take_up_adapter(services);
      break;
    }
    case AdapterChangeKind::vanished:
      co_await forget_if_in_use(services, change.adapter);
      break;
    case AdapterChangeKind::power:
      co_await tell_adapter_state(services, change.adapter, state_of(change.power));
      break;
  }
}

}  // namespace

asio::awaitable<void> watch_adapters(BleServices services) {
  // Listening starts before the first look, so that nothing between the two is missed.
  auto changes = co_await services.central->adapter_changes();
  co_await initialise_adapter(services);
  while (true) {
    if (changes) {
      co_await forget_unless_listed(services);
      co_await take_up_adapter(services);
      while (auto change = co_await changes->next()) co_await follow(services, *change);
    }
    co_await async::sleep_for(services.timings.adapter_watch_retry);
    changes = co_await services.central->adapter_changes();
  }
}

}  // namespace vantrel::ble
