/*
 * Drives and inspects a pretend Bluetooth central from a test. The methods work on one shared
 * State under its mutex: scripting calls store what a later operation should meet, stream calls
 * push to or end the open senders, and observers copy values out. Calls that change a peripheral
 * go through State::get(), which adds an unknown address, while observers use find() and leave the
 * list alone. shut_down() ends the streams and opens the held gates, and the destructor runs it
 * too.
 */
#include "fakes/fake_central.hpp"

#include <algorithm>

#include "fakes/fake_central_state.hpp"

namespace vantrel::testing {

using ble::AdapterEvent;
using ble::AdapterEventKind;
using ble::Bytes;
using ble::DeviceAddress;
using ble::Notification;
using fake_central::Gate;

// Shared ownership lets State outlive this object while another holder remains, so the destructor
// has to end the streams itself instead of relying on State being destroyed.
FakeCentral::FakeCentral() : state_(std::make_shared<State>()) {}

// A test may have called shut_down() already; the second pass then only ends what was added since.
FakeCentral::~FakeCentral() { shut_down(); }

void FakeCentral::shut_down() noexcept {
  std::lock_guard lock(state_->mutex);
  state_->shut_down = true;
  for (auto& sender : state_->event_senders) sender.end();
  state_->event_senders.clear();
  for (auto& sender : state_->change_senders) sender.end();
  state_->change_senders.clear();
  for (auto& peripheral : state_->peripherals) peripheral.end_notifications();
  // Unlike release(), this leaves the gates in the map, now open.
  for (auto& [operation, gate] : state_->gates) gate->let_go();
}

bool FakeCentral::is_shut_down() const {
  std::lock_guard lock(state_->mutex);
  return state_->shut_down;
}

// --- Scripting.

void FakeCentral::set_adapters(std::vector<ble::AdapterHandle> adapters) {
  std::lock_guard lock(state_->mutex);
  state_->adapters = std::move(adapters);
}

void FakeCentral::add_peripheral(const DeviceAddress& address,
                                 std::optional<ble::PeripheralProperties> properties) {
  std::lock_guard lock(state_->mutex);
  // A known address keeps its characteristics, reads and streams; only the properties are
  // replaced. An empty optional leaves the peripheral listed without properties.
  state_->get(address).properties = std::move(properties);
}

void FakeCentral::set_properties(const DeviceAddress& address,
                                 std::optional<ble::PeripheralProperties> properties) {
  add_peripheral(address, std::move(properties));
}

void FakeCentral::set_characteristics(const DeviceAddress& address,
                                      std::vector<ble::Characteristic> characteristics) {
  std::lock_guard lock(state_->mutex);
  state_->get(address).characteristics = std::move(characteristics);
}

void FakeCentral::set_read_result(const DeviceAddress& address, std::uint16_t handle,
                                  Result<Bytes> result) {
  std::lock_guard lock(state_->mutex);
  // The last result set for a handle wins. It may be an error, which scripts a failure for that
  // one handle.
  state_->get(address).reads.insert_or_assign(handle, std::move(result));
}

void FakeCentral::set_connected(const DeviceAddress& address, bool connected) {
  std::lock_guard lock(state_->mutex);
  // Changes the flag alone: no event is sent and open streams stay open. drop_link() does the
  // whole sequence.
  state_->get(address).connected = connected;
}

void FakeCentral::fail(Operation operation, std::string description,
                       std::optional<DeviceAddress> address) {
  std::lock_guard lock(state_->mutex);
  // The address is part of the key, and nullopt is a key of its own. Failing an operation for no
  // address and then for one address makes two entries, and succeed() must name the same pair to
  // remove one.
  state_->failures.insert_or_assign({operation, address}, std::move(description));
}

void FakeCentral::succeed(Operation operation, std::optional<DeviceAddress> address) {
  std::lock_guard lock(state_->mutex);
  state_->failures.erase({operation, address});
}

void FakeCentral::delay(Operation operation, std::chrono::milliseconds duration) {
  std::lock_guard lock(state_->mutex);
  state_->delays.insert_or_assign(operation, duration);
}

void FakeCentral::hold(Operation operation) {
  std::lock_guard lock(state_->mutex);
  // A Gate has no step that closes it again, so each hold starts with a new one.
  state_->gates.insert_or_assign(operation, std::make_shared<Gate>());
}

void FakeCentral::release(Operation operation) {
  std::unique_lock lock(state_->mutex);
  const auto found = state_->gates.find(operation);
  if (found == state_->gates.end()) return;
  // The local pointer keeps the gate alive after its map entry is erased.
  auto gate = std::move(found->second);
  state_->gates.erase(found);
  // The state mutex is dropped before the waiters complete, so that code they run can lock it.
  lock.unlock();
  gate->let_go();
}

// --- Streams.

void FakeCentral::send_adapter_event(const AdapterEvent& event) {
  std::lock_guard lock(state_->mutex);
  state_->send_event(event);
}

void FakeCentral::end_adapter_events() {
  std::lock_guard lock(state_->mutex);
  for (auto& sender : state_->event_senders) sender.end();
  state_->event_senders.clear();
}

void FakeCentral::notify(const DeviceAddress& address, const ble::Uuid& characteristic,
                         Bytes value) {
  std::lock_guard lock(state_->mutex);
  for (auto& sender : state_->get(address).notification_senders) {
    // The value is copied for each sender, since one notification may go to several streams. There
    // is no filter by characteristic here: every stream of this peripheral gets it.
    sender.push(Notification{characteristic, value});
  }
}

void FakeCentral::end_notifications(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  state_->get(address).end_notifications();
}

void FakeCentral::end_new_notification_streams(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  // Only sets the flag; streams that are already open go on until end_notifications().
  state_->get(address).end_new_streams = true;
}

void FakeCentral::drop_link(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  auto& peripheral = state_->get(address);
  peripheral.connected = false;
  peripheral.end_notifications();
  // Sent last and under the same lock, so whoever takes the mutex after the event finds the link
  // down and its streams ended. Subscriptions and characteristics are kept.
  state_->send_event(AdapterEvent{AdapterEventKind::disconnected, address});
}

// --- Observation.

int FakeCentral::calls(Operation operation) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->calls.find(operation);
  // An operation with no entry counts as 0; find() is used because operator[] would insert one and
  // cannot run on a const map.
  return found == state_->calls.end() ? 0 : found->second;
}

int FakeCentral::waiting(Operation operation) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->waiting.find(operation);
  return found == state_->waiting.end() ? 0 : found->second;
}

bool FakeCentral::scanning() const {
  std::lock_guard lock(state_->mutex);
  return state_->scanning;
}

bool FakeCentral::connected(const DeviceAddress& address) const {
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(address);
  return peripheral && peripheral->connected;
}

std::vector<ble::Characteristic> FakeCentral::subscriptions(const DeviceAddress& address) const {
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(address);
  return peripheral ? peripheral->subscriptions : std::vector<ble::Characteristic>{};
}

int FakeCentral::open_notification_streams(const DeviceAddress& address) const {
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(address);
  if (!peripheral) return 0;
  // Senders whose receiver has gone stay in the list until the streams are ended, so its size
  // would count too many: three senders with one receiver gone give 2.
  return static_cast<int>(
      std::ranges::count_if(peripheral->notification_senders,
                            [](const auto& sender) { return !sender.receiver_gone(); }));
}

int FakeCentral::open_adapter_event_streams() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(std::ranges::count_if(
      state_->event_senders, [](const auto& sender) { return !sender.receiver_gone(); }));
}

}  // namespace vantrel::testing
