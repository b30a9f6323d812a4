/*
 * Answers the Bluetooth port from state in memory that the test scripts. Each operation first
 * awaits `enter`, which counts the call, applies the scripted delay and hold, and may answer with
 * a failure; only then does the operation take the mutex and read or change the state. The mutex
 * is never held across a wait, so the state can change between the call and its answer, and each
 * operation looks its peripheral up after waiting. Streams are made as pairs: the sender stays in
 * the state for the test to feed, and the receiver goes to the caller.
 */
#include "fakes/fake_central.hpp"

#include <system_error>

#include "async/sleep.hpp"
#include "fakes/fake_central_state.hpp"

namespace vantrel::testing {

using ble::AdapterEvent;
using ble::Bytes;
using ble::DeviceAddress;
using ble::Notification;
using fake_central::Gate;
using fake_central::ScriptKey;

namespace {

Error unknown_peripheral() { return Error{"unknown peripheral"}; }
Error central_shut_down() { return Error{"the central has shut down"}; }

}  // namespace

// --- The port.

asio::awaitable<std::optional<Error>> FakeCentral::enter(Operation operation,
                                                         std::optional<DeviceAddress> address) {
  // Delay and gate are copied out under the lock and used after it is released. Waiting with the
  // mutex held would block the very test calls that should release the operation, and the
  // coroutine might resume on another thread, which may not unlock it. The shared pointer keeps
  // the gate alive meanwhile.
  std::chrono::milliseconds delay{0};
  std::shared_ptr<Gate> gate;
  {
    std::lock_guard lock(state_->mutex);
    ++state_->calls[operation];
    if (const auto found = state_->delays.find(operation); found != state_->delays.end()) {
      delay = found->second;
    }
    if (const auto found = state_->gates.find(operation); found != state_->gates.end()) {
      gate = found->second;
    }
    // Counted in the same locked step as the call itself. It goes up even when nothing is scripted
    // to wait, and comes down below.
    ++state_->waiting[operation];
  }
  bool cancelled = false;
  // The delay runs first, then the gate, so an operation with both waits for both.
  try {
    if (delay.count() > 0) co_await async::sleep_for(delay);
    if (gate) co_await async::detail::pass(gate);
  } catch (const std::system_error&) {
    // Only noted here, so that the waiting count is taken down on this path too.
    cancelled = true;
  }
  std::lock_guard lock(state_->mutex);
  --state_->waiting[operation];
  // Cancelled: a stack gives up waiting and says so.
  if (cancelled) co_return Error{"operation cancelled"};
  // Tested after the wait, so a call held when the central shuts down fails as well. It outranks
  // scripted failures, but a cancelled call still reports its cancellation.
  if (state_->shut_down) co_return central_shut_down();
  // The peripheral's own failure is looked up before the general one. With "a" stored for every
  // connect and "b" for one address, that address gets "b" and the others "a". Operations without
  // an address look up the same general key twice.
  for (const auto& key : {ScriptKey{operation, address}, ScriptKey{operation, std::nullopt}}) {
    if (const auto found = state_->failures.find(key); found != state_->failures.end()) {
      co_return Error{found->second};
    }
  }
  co_return std::nullopt;
}

asio::awaitable<Result<std::vector<ble::AdapterHandle>>> FakeCentral::adapters() {
  // By the time the caller resumes, `enter` has released its lock, so the mutex can be taken again
  // here without deadlock.
  if (auto failure = co_await enter(Operation::adapters, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  co_return state_->adapters;
}

asio::awaitable<Result<ble::AdapterEvents>> FakeCentral::adapter_events(const ble::AdapterHandle&) {
  if (auto failure = co_await enter(Operation::adapter_events, std::nullopt)) co_return *failure;
  auto stream = async::make_stream<AdapterEvent>();
  std::lock_guard lock(state_->mutex);
  // The central may shut down between the check in `enter` and this lock. Testing again under the
  // lock that guards the sender list keeps a stream from being added after the shutdown.
  if (state_->shut_down) co_return central_shut_down();
  state_->event_senders.push_back(std::move(stream.sender));
  co_return std::move(stream.receiver);
}

asio::awaitable<Result<Done>> FakeCentral::start_scan(const ble::AdapterHandle&,
                                                      const ble::ScanFilter&) {
  if (auto failure = co_await enter(Operation::start_scan, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  // The filter is ignored, and starting twice is no error: the flag simply stays set.
  state_->scanning = true;
  co_return Done{};
}

asio::awaitable<Result<Done>> FakeCentral::stop_scan(const ble::AdapterHandle&) {
  if (auto failure = co_await enter(Operation::stop_scan, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  state_->scanning = false;
  co_return Done{};
}

asio::awaitable<Result<std::vector<ble::PeripheralHandle>>> FakeCentral::peripherals(
    const ble::AdapterHandle& adapter) {
  if (auto failure = co_await enter(Operation::peripherals, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  std::vector<ble::PeripheralHandle> handles;
  for (const auto& peripheral : state_->peripherals) {
    // Every known peripheral is listed, whichever adapter is asked; the handles carry the adapter
    // passed in.
    handles.push_back({adapter, peripheral.address});
  }
  co_return handles;
}

asio::awaitable<Result<std::optional<ble::PeripheralProperties>>> FakeCentral::properties(
    const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::properties, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  // The pointer refers into the shared state, so it is used only while the lock is held.
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  // May be empty: a known peripheral without properties is a success with none, unlike an unknown
  // one, which is an error.
  co_return peripheral->properties;
}

asio::awaitable<Result<bool>> FakeCentral::is_connected(const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::is_connected, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  co_return peripheral->connected;
}

asio::awaitable<Result<Done>> FakeCentral::connect(const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::connect, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  // Connecting again succeeds too. No adapter event is sent from here; a test that needs one sends
  // it itself.
  peripheral->connected = true;
  co_return Done{};
}

asio::awaitable<Result<Done>> FakeCentral::discover_services(const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::discover_services, handle.address)) {
    co_return *failure;
  }
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  // Discovery insists on a link, whereas characteristics, subscribe, notifications and read answer
  // without checking for one.
  if (!peripheral->connected) co_return Error{"not connected"};
  co_return Done{};
}

asio::awaitable<Result<std::vector<ble::Characteristic>>> FakeCentral::characteristics(
    const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::characteristics, handle.address)) {
    co_return *failure;
  }
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  co_return peripheral->characteristics;
}

asio::awaitable<Result<Done>> FakeCentral::subscribe(const ble::PeripheralHandle& handle,
                                                     const ble::Characteristic& characteristic) {
  if (auto failure = co_await enter(Operation::subscribe, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  // Repeats are kept, so subscribing twice to one characteristic records it twice.
  peripheral->subscriptions.push_back(characteristic);
  co_return Done{};
}

asio::awaitable<Result<ble::Notifications>> FakeCentral::notifications(
    const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::notifications, handle.address)) {
    co_return *failure;
  }
  auto stream = async::make_stream<Notification>();
  std::lock_guard lock(state_->mutex);
  auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  if (state_->shut_down) co_return central_shut_down();
  if (peripheral->end_new_streams) {
    // The call still succeeds, and the caller receives a stream that has already ended. The sender
    // is not stored, so later notifications do not go to it.
    stream.sender.end();
  } else {
    peripheral->notification_senders.push_back(std::move(stream.sender));
  }
  co_return std::move(stream.receiver);
}

asio::awaitable<Result<Done>> FakeCentral::disconnect(const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::disconnect, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  peripheral->connected = false;
  // Ends the streams under the same lock that clears the flag, so no other call sees the link down
  // with its streams still open. Disconnecting a peripheral that is not connected also succeeds.
  peripheral->end_notifications();
  co_return Done{};
}

asio::awaitable<Result<Bytes>> FakeCentral::read(const ble::PeripheralHandle& handle,
                                                 const ble::Characteristic& characteristic) {
  if (auto failure = co_await enter(Operation::read, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
  // Looked up by handle alone; the characteristic's other fields play no part. A characteristic
  // without a scripted result gives an error, not empty bytes.
  const auto found = peripheral->reads.find(characteristic.handle);
  if (found == peripheral->reads.end()) co_return Error{"no value"};
  co_return found->second;
}

ble::DeviceAddress test_address(std::uint8_t n) { return {0x00, 0x00, 0x00, 0x00, 0x00, n}; }

ble::PeripheralProperties advertisement(std::optional<std::string> name,
                                        std::optional<std::int16_t> rssi, bool heart_rate) {
  ble::PeripheralProperties properties;
  properties.local_name = std::move(name);
  properties.rssi = rssi;
  // Without the flag no service is added, which lets a test offer a device that a heart rate
  // filter should pass over.
  if (heart_rate) properties.services.push_back(ble::gatt::heart_rate_service);
  return properties;
}

}  // namespace vantrel::testing
