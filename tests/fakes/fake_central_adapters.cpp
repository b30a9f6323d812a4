// The fake central's adapters: plugged in and out, powered on and off, and the requests to
// switch their radio.

#include <algorithm>

#include "fakes/fake_central.hpp"
#include "fakes/fake_central_state.hpp"

namespace vantrel::testing {

using ble::AdapterChange;
using ble::AdapterChangeKind;
using ble::AdapterPower;

// The list and the power are updated before the change is sent, all under one lock, so whoever
// reacts to the change by asking for the power finds the new value. Power is kept by adapter name,
// so plugging in a second adapter of the same name overwrites the first one's.
void FakeCentral::plug_in(const ble::AdapterHandle& adapter, AdapterPower power) {
  std::lock_guard lock(state_->mutex);
  state_->adapters.push_back(adapter);
  state_->powers[adapter.name] = power;
  state_->send_change({AdapterChangeKind::appeared, adapter, power});
}

void FakeCentral::unplug(const ble::AdapterHandle& adapter) {
  std::lock_guard lock(state_->mutex);
  // Removes every equal entry. The change is sent even if there was none.
  std::erase(state_->adapters, adapter);
  state_->powers.erase(adapter.name);
  state_->send_change({AdapterChangeKind::vanished, adapter});
}

// Does not check that the adapter is plugged in or that the power differs: setting "on" twice
// sends two changes.
void FakeCentral::set_power(const ble::AdapterHandle& adapter, AdapterPower power) {
  std::lock_guard lock(state_->mutex);
  state_->powers[adapter.name] = power;
  state_->send_change({AdapterChangeKind::power, adapter, power});
}

void FakeCentral::answer_power_switch(ble::PowerSwitch answer) {
  std::lock_guard lock(state_->mutex);
  state_->power_switch_answer = answer;
}

std::vector<std::string> FakeCentral::power_switches() const {
  std::lock_guard lock(state_->mutex);
  return state_->power_switches;
}

void FakeCentral::end_adapter_changes() {
  std::lock_guard lock(state_->mutex);
  for (auto& sender : state_->change_senders) sender.end();
  // Ended senders are dropped, so later changes reach only streams opened afterwards.
  state_->change_senders.clear();
}

int FakeCentral::open_adapter_change_streams() const {
  std::lock_guard lock(state_->mutex);
  // A sender stays listed after its receiver has gone, so the list's size alone would count
  // abandoned streams.
  return static_cast<int>(std::ranges::count_if(
      state_->change_senders, [](const auto& sender) { return !sender.receiver_gone(); }));
}

asio::awaitable<Result<ble::AdapterChanges>> FakeCentral::adapter_changes() {
  if (auto failure = co_await enter(Operation::adapter_changes, std::nullopt)) co_return *failure;
  auto stream = async::make_stream<AdapterChange>();
  std::lock_guard lock(state_->mutex);
  // Repeats the check made in `enter`, because a shutdown may come between the two locks.
  if (state_->shut_down) co_return Error{"the central has shut down"};
  state_->change_senders.push_back(std::move(stream.sender));
  co_return std::move(stream.receiver);
}

asio::awaitable<Result<AdapterPower>> FakeCentral::adapter_power(const ble::AdapterHandle& adapter) {
  if (auto failure = co_await enter(Operation::adapter_power, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  if (std::ranges::find(state_->adapters, adapter) == state_->adapters.end()) {
    co_return Error{"no such adapter"};
  }
  const auto found = state_->powers.find(adapter.name);
  // An adapter that is listed without a recorded power counts as on.
  co_return found == state_->powers.end() ? AdapterPower::on : found->second;
}

asio::awaitable<Result<ble::PowerSwitch>> FakeCentral::set_adapter_power(
    const ble::AdapterHandle& adapter, bool on) {
  if (auto failure = co_await enter(Operation::set_adapter_power, std::nullopt)) {
    co_return *failure;
  }
  std::lock_guard lock(state_->mutex);
  // Recorded before the adapter is looked up, so a request for an unknown adapter is listed too;
  // one that failed in `enter` is not.
  state_->power_switches.push_back(on ? "on" : "off");
  if (std::ranges::find(state_->adapters, adapter) == state_->adapters.end()) {
    co_return Error{"no such adapter"};
  }
  const auto answer = state_->power_switch_answer;
  // Any other answer is returned as a successful result, with the power left as it was and no
  // change sent. With `switched` and `on` false, the power becomes off and the streams are told
  // before the caller gets its answer.
  if (answer == ble::PowerSwitch::switched) {
    const auto power = on ? AdapterPower::on : AdapterPower::off;
    state_->powers[adapter.name] = power;
    state_->send_change({AdapterChangeKind::power, adapter, power});
  }
  co_return answer;
}

}  // namespace vantrel::testing
