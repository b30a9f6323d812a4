#include "fakes/fake_central.hpp"

#include <algorithm>
#include <system_error>

#include "async/sleep.hpp"
#include "async/waiters.hpp"

namespace vantrel::testing {

using ble::AdapterEvent;
using ble::AdapterEventKind;
using ble::Bytes;
using ble::DeviceAddress;
using ble::Notification;

namespace {

// Lets held calls through once opened.
struct Gate {
  std::mutex mutex;
  async::detail::WaiterQueue waiters;
  bool open = false;

  bool try_pass() const { return open; }

  void let_go() {
    std::unique_lock lock(mutex);
    open = true;
    auto woken = waiters.take_all();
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
    notification_senders.clear();
  }
};

using ScriptKey = std::pair<FakeCentral::Operation, std::optional<DeviceAddress>>;

}  // namespace

struct FakeCentral::State {
  mutable std::mutex mutex;
  std::vector<ble::AdapterHandle> adapters{{"hci0"}};
  std::vector<FakePeripheral> peripherals;
  std::map<ScriptKey, std::string> failures;
  std::map<Operation, std::chrono::milliseconds> delays;
  std::map<Operation, std::shared_ptr<Gate>> gates;
  std::map<Operation, int> calls;
  std::map<Operation, int> waiting;
  std::vector<async::StreamSender<AdapterEvent>> event_senders;
  bool scanning = false;

  FakePeripheral* find(const DeviceAddress& address) {
    const auto found = std::ranges::find(peripherals, address, &FakePeripheral::address);
    return found == peripherals.end() ? nullptr : &*found;
  }

  FakePeripheral& get(const DeviceAddress& address) {
    if (auto* peripheral = find(address)) return *peripheral;
    peripherals.push_back(FakePeripheral{address});
    return peripherals.back();
  }

  void send_event(const AdapterEvent& event) {
    for (auto& sender : event_senders) sender.push(event);
  }
};

namespace {

Error unknown_peripheral() { return Error{"unknown peripheral"}; }

}  // namespace

FakeCentral::FakeCentral() : state_(std::make_shared<State>()) {}

FakeCentral::~FakeCentral() {
  std::lock_guard lock(state_->mutex);
  for (auto& [operation, gate] : state_->gates) gate->let_go();
}

// --- Scripting.

void FakeCentral::set_adapters(std::vector<ble::AdapterHandle> adapters) {
  std::lock_guard lock(state_->mutex);
  state_->adapters = std::move(adapters);
}

void FakeCentral::add_peripheral(const DeviceAddress& address,
                                 std::optional<ble::PeripheralProperties> properties) {
  std::lock_guard lock(state_->mutex);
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
  state_->get(address).reads.insert_or_assign(handle, std::move(result));
}

void FakeCentral::set_connected(const DeviceAddress& address, bool connected) {
  std::lock_guard lock(state_->mutex);
  state_->get(address).connected = connected;
}

void FakeCentral::fail(Operation operation, std::string description,
                       std::optional<DeviceAddress> address) {
  std::lock_guard lock(state_->mutex);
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
  state_->gates.insert_or_assign(operation, std::make_shared<Gate>());
}

void FakeCentral::release(Operation operation) {
  std::unique_lock lock(state_->mutex);
  const auto found = state_->gates.find(operation);
  if (found == state_->gates.end()) return;
  auto gate = std::move(found->second);
  state_->gates.erase(found);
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
    sender.push(Notification{characteristic, value});
  }
}

void FakeCentral::end_notifications(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  state_->get(address).end_notifications();
}

void FakeCentral::end_new_notification_streams(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  state_->get(address).end_new_streams = true;
}

void FakeCentral::drop_link(const DeviceAddress& address) {
  std::lock_guard lock(state_->mutex);
  auto& peripheral = state_->get(address);
  peripheral.connected = false;
  peripheral.end_notifications();
  state_->send_event(AdapterEvent{AdapterEventKind::disconnected, address});
}

// --- Observation.

int FakeCentral::calls(Operation operation) const {
  std::lock_guard lock(state_->mutex);
  const auto found = state_->calls.find(operation);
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
  return static_cast<int>(
      std::ranges::count_if(peripheral->notification_senders,
                            [](const auto& sender) { return !sender.receiver_gone(); }));
}

int FakeCentral::open_adapter_event_streams() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(std::ranges::count_if(
      state_->event_senders, [](const auto& sender) { return !sender.receiver_gone(); }));
}

// --- The port.

asio::awaitable<std::optional<Error>> FakeCentral::enter(Operation operation,
                                                         std::optional<DeviceAddress> address) {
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
    ++state_->waiting[operation];
  }
  bool cancelled = false;
  try {
    if (delay.count() > 0) co_await async::sleep_for(delay);
    if (gate) co_await async::detail::pass(gate);
  } catch (const std::system_error&) {
    cancelled = true;
  }
  std::lock_guard lock(state_->mutex);
  --state_->waiting[operation];
  // Cancelled: a stack gives up waiting and says so.
  if (cancelled) co_return Error{"operation cancelled"};
  for (const auto& key : {ScriptKey{operation, address}, ScriptKey{operation, std::nullopt}}) {
    if (const auto found = state_->failures.find(key); found != state_->failures.end()) {
      co_return Error{found->second};
    }
  }
  co_return std::nullopt;
}

asio::awaitable<Result<std::vector<ble::AdapterHandle>>> FakeCentral::adapters() {
  if (auto failure = co_await enter(Operation::adapters, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  co_return state_->adapters;
}

asio::awaitable<Result<ble::AdapterEvents>> FakeCentral::adapter_events(const ble::AdapterHandle&) {
  if (auto failure = co_await enter(Operation::adapter_events, std::nullopt)) co_return *failure;
  auto stream = async::make_stream<AdapterEvent>();
  std::lock_guard lock(state_->mutex);
  state_->event_senders.push_back(std::move(stream.sender));
  co_return std::move(stream.receiver);
}

asio::awaitable<Result<Done>> FakeCentral::start_scan(const ble::AdapterHandle&,
                                                      const ble::ScanFilter&) {
  if (auto failure = co_await enter(Operation::start_scan, std::nullopt)) co_return *failure;
  std::lock_guard lock(state_->mutex);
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
    handles.push_back({adapter, peripheral.address});
  }
  co_return handles;
}

asio::awaitable<Result<std::optional<ble::PeripheralProperties>>> FakeCentral::properties(
    const ble::PeripheralHandle& handle) {
  if (auto failure = co_await enter(Operation::properties, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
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
  if (peripheral->end_new_streams) {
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
  peripheral->end_notifications();
  co_return Done{};
}

asio::awaitable<Result<Bytes>> FakeCentral::read(const ble::PeripheralHandle& handle,
                                                 const ble::Characteristic& characteristic) {
  if (auto failure = co_await enter(Operation::read, handle.address)) co_return *failure;
  std::lock_guard lock(state_->mutex);
  const auto* peripheral = state_->find(handle.address);
  if (!peripheral) co_return unknown_peripheral();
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
  if (heart_rate) properties.services.push_back(ble::gatt::heart_rate_service);
  return properties;
}

}  // namespace vantrel::testing
