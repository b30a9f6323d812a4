#pragma once

#include <asio/awaitable.hpp>
#include <optional>

#include "ble/adapter_state.hpp"
#include "ble/ble_services.hpp"

namespace vantrel::ble {

// The start-up task, for the life of the program: acquires the adapter once as the start-up
// always did (a failure is reported as "ble://error"), then follows the machine's adapters. The
// adapter in use is told to the pages as "ble://adapter-state" whenever its state changes; one
// that goes away is forgotten and the first adapter then listed is taken, as at start. Should
// the stack stop telling of changes, the watch opens a new stream after `adapter_watch_retry`.
asio::awaitable<void> watch_adapters(BleServices services);

// Tells the pages (and the tray, when the radio went off or came on) the adapter's new state when
// it differs from the one last told. With `adapter`, only while that adapter is still the one in
// use.
asio::awaitable<void> tell_adapter_state(const BleServices& services,
                                         std::optional<AdapterHandle> adapter, AdapterState next);

}  // namespace vantrel::ble
