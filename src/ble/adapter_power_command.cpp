/*
 * Acquires the adapter, asks the stack to power it on and turns the answer into a reply, telling
 * the pages first when that answer settles the adapter's state.
 */
#include "ble/adapter_power_command.hpp"

#include "ble/adapter.hpp"
#include "ble/adapter_watch.hpp"

namespace vantrel::ble {

asio::awaitable<Result<bool>> turn_on_bluetooth(BleServices services) {
  auto adapter = co_await acquire_adapter(*services.runtime, *services.central);
  if (!adapter) co_return adapter.error();
  const AdapterHandle in_use = *adapter;
  auto answer = co_await services.central->set_adapter_power(in_use, true);
  if (!answer) co_return Error{turn_on_failed_prefix + answer.error().message};
  switch (*answer) {
    case PowerSwitch::switched:
      // The stack's own report follows; telling it now spares the page the wait.
      co_await tell_adapter_state(services, in_use, AdapterState::on);
      co_return true;
    case PowerSwitch::blocked:
      co_await tell_adapter_state(services, in_use, AdapterState::blocked);
      co_return Error{blocked_text};
    // No state is told here: a refusal by policy does not say whether the radio is on or off.
    case PowerSwitch::not_allowed:
      break;
  }
  co_return Error{not_allowed_text};
}

}  // namespace vantrel::ble
