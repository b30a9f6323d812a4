/*
 * Holds what a test has scripted for the central and what has happened to it, as plain data under
 * one mutex. State's own methods take no lock: the caller holds State::mutex around them and for
 * as long as it uses a pointer or reference they return. Each Gate has its own mutex, so its
 * waiters can be handled apart from the rest of the state.
 */
#pragma once

// The fake central's state, shared by its scripting side and its port side.

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "async/waiters.hpp"
#include "fakes/fake_central.hpp"

namespace vantrel::testing {

namespace fake_central {

using ble::AdapterEvent;
using ble::Bytes;
using ble::DeviceAddress;
using ble::Notification;

// Lets held calls through once opened.
struct Gate {
  std::mutex mutex;
  async::detail::WaiterQueue waiters;
  bool open = false;

  // Call with the gate's mutex held, since let_go() writes the flag under it.
  bool try_pass() const { return open; }

  void let_go() {
    std::unique_lock lock(mutex);
    open = true;
    // Opening and emptying the queue are one locked step. A call that checks try_pass() and queues
    // itself under the same lock either sees the gate open or is among those taken here.
    auto woken = waiters.take_all();
    // Completing outside the lock lets a woken call lock this mutex again.
    lock.unlock();
    for (auto& waiter : woken) waiter->complete({});
  }
};

struct FakePeripheral {
  DeviceAddress address{};
  std::optional<ble::PeripheralProperties> properties;
  bool connected = false;
  std::vector<ble::Characteristic> characteristics;
  std::map<std::uint16_t, Result<Bytes>> reads;
  std::vector<ble::Characteristic> subscriptions;
  std::vector<async::StreamSender<Notification>> notification_senders;
  bool end_new_streams = false;

  void end_notifications() {
    for (auto& sender : notification_senders) sender.end();
    // Clearing keeps a later notification from being pushed to a stream that has ended.
    notification_senders.clear();
  }
};

using ScriptKey = std::pair<FakeCentral::Operation, std::optional<DeviceAddress>>;

}  // namespace fake_central

struct FakeCentral::State {
  mutable std::mutex mutex;
  // A test that sets no adapters starts with this one.
  std::vector<ble::AdapterHandle> adapters{{"hci0"}};
  std::vector<fake_central::FakePeripheral> peripherals;
  std::map<fake_central::ScriptKey, std::string> failures;
  std::map<Operation, std::chrono::milliseconds> delays;
  std::map<Operation, std::shared_ptr<fake_central::Gate>> gates;
  std::map<Operation, int> calls;
  std::map<Operation, int> waiting;
  std::vector<async::StreamSender<ble::AdapterEvent>> event_senders;
  std::map<std::string, ble::AdapterPower> powers;  // by adapter name; absent: on
  std::vector<async::StreamSender<ble::AdapterChange>> change_senders;
  ble::PowerSwitch power_switch_answer = ble::PowerSwitch::switched;
  std::vector<std::string> power_switches;
  bool scanning = false;
  bool shut_down = false;

  fake_central::FakePeripheral* find(const ble::DeviceAddress& address) {
    const auto found =
        std::ranges::find(peripherals, address, &fake_central::FakePeripheral::address);
    return found == peripherals.end() ? nullptr : &*found;
  }

  // The reference lasts only until another address is added, because push_back may move the whole
  // vector.
  fake_central::FakePeripheral& get(const ble::DeviceAddress& address) {
    if (auto* peripheral = find(address)) return *peripheral;
    // The other fields take their defaults: no properties, not connected, no streams.
    peripherals.push_back(fake_central::FakePeripheral{address});
    return peripherals.back();
  }

  void send_change(const ble::AdapterChange& change) {
    for (auto& sender : change_senders) sender.push(change);
  }

  void send_event(const ble::AdapterEvent& event) {
    for (auto& sender : event_senders) sender.push(event);
  }
};

}  // namespace vantrel::testing
