#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ble/central.hpp"

namespace vantrel::testing {

// An in-memory Bluetooth stack that a test scripts: its adapters and peripherals, a failure or
// a delay per operation (for all peripherals or for one), operations held until the test lets
// them go, and the adapter event and notification streams, fed by the test. Every operation
// honours cancellation while it waits. Thread-safe.
class FakeCentral : public ble::Central {
public:
  enum class Operation {
    adapters,
    adapter_changes,
    adapter_power,
    set_adapter_power,
    adapter_events,
    start_scan,
    stop_scan,
    peripherals,
    properties,
    is_connected,
    connect,
    discover_services,
    characteristics,
    subscribe,
    notifications,
    disconnect,
    read,
  };

  FakeCentral();
  ~FakeCentral() override;

  // --- Scripting.
  void set_adapters(std::vector<ble::AdapterHandle> adapters);
  // Adds (or replaces) a peripheral on the first adapter; it is known to the stack from now on.
  void add_peripheral(const ble::DeviceAddress& address,
                      std::optional<ble::PeripheralProperties> properties);
  void set_properties(const ble::DeviceAddress& address,
                      std::optional<ble::PeripheralProperties> properties);
  void set_characteristics(const ble::DeviceAddress& address,
                           std::vector<ble::Characteristic> characteristics);
  // What reading this characteristic (by handle) gives: a value, or an error.
  void set_read_result(const ble::DeviceAddress& address, std::uint16_t handle,
                       Result<ble::Bytes> result);
  void set_connected(const ble::DeviceAddress& address, bool connected);
  // Every later call of the operation fails with `description` (for one peripheral only when
  // `address` is given); `succeed` takes the failure back.
  void fail(Operation operation, std::string description,
            std::optional<ble::DeviceAddress> address = std::nullopt);
  void succeed(Operation operation, std::optional<ble::DeviceAddress> address = std::nullopt);
  // Every later call of the operation waits this long first.
  void delay(Operation operation, std::chrono::milliseconds duration);
  // Calls of the operation wait until `release` (or until cancelled).
  void hold(Operation operation);
  void release(Operation operation);

  // --- The machine's adapters (fake_central_adapters.cpp). Each change is told to every open
  // stream of adapter changes. Adapters start powered on.
  // Plugs an adapter in, last in the stack's order.
  void plug_in(const ble::AdapterHandle& adapter, ble::AdapterPower power = ble::AdapterPower::on);
  void unplug(const ble::AdapterHandle& adapter);
  void set_power(const ble::AdapterHandle& adapter, ble::AdapterPower power);
  // What a request to switch the radio is answered from now on (at first: switched). A switch
  // made turns the radio as asked and tells it, as a stack does.
  void answer_power_switch(ble::PowerSwitch answer);
  // The power switches asked for so far, "on" or "off" each.
  std::vector<std::string> power_switches() const;
  // Every open stream of adapter changes ends, as when the stack's connection breaks.
  void end_adapter_changes();
  int open_adapter_change_streams() const;

  // --- Streams.
  // Sends one event to every open adapter event stream.
  void send_adapter_event(const ble::AdapterEvent& event);
  void end_adapter_events();
  // Sends one notification to every open notification stream of the peripheral.
  void notify(const ble::DeviceAddress& address, const ble::Uuid& characteristic, ble::Bytes value);
  void end_notifications(const ble::DeviceAddress& address);
  // Notification streams opened from now on end at once (the link dies as it is made).
  void end_new_notification_streams(const ble::DeviceAddress& address);
  // The link goes down by itself: not connected, notifications ended, a disconnection event.
  void drop_link(const ble::DeviceAddress& address);

  // --- Observation.
  int calls(Operation operation) const;
  // Calls of the operation that are waiting right now (held or delayed).
  int waiting(Operation operation) const;
  bool scanning() const;
  bool connected(const ble::DeviceAddress& address) const;
  std::vector<ble::Characteristic> subscriptions(const ble::DeviceAddress& address) const;
  // Open streams whose receiver is still there.
  int open_notification_streams(const ble::DeviceAddress& address) const;
  int open_adapter_event_streams() const;

  // --- The port.
  // Ends every stream, lets every held call go and fails every call from then on.
  void shut_down() noexcept override;
  bool is_shut_down() const;
  asio::awaitable<Result<std::vector<ble::AdapterHandle>>> adapters() override;
  asio::awaitable<Result<ble::AdapterChanges>> adapter_changes() override;
  asio::awaitable<Result<ble::AdapterPower>> adapter_power(const ble::AdapterHandle& adapter) override;
  asio::awaitable<Result<ble::PowerSwitch>> set_adapter_power(const ble::AdapterHandle& adapter,
                                                              bool on) override;
  asio::awaitable<Result<ble::AdapterEvents>> adapter_events(
      const ble::AdapterHandle& adapter) override;
  asio::awaitable<Result<Done>> start_scan(const ble::AdapterHandle& adapter,
                                           const ble::ScanFilter& filter) override;
  asio::awaitable<Result<Done>> stop_scan(const ble::AdapterHandle& adapter) override;
  asio::awaitable<Result<std::vector<ble::PeripheralHandle>>> peripherals(
      const ble::AdapterHandle& adapter) override;
  asio::awaitable<Result<std::optional<ble::PeripheralProperties>>> properties(
      const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<bool>> is_connected(const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<Done>> connect(const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<Done>> discover_services(const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<std::vector<ble::Characteristic>>> characteristics(
      const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<Done>> subscribe(const ble::PeripheralHandle& peripheral,
                                          const ble::Characteristic& characteristic) override;
  asio::awaitable<Result<ble::Notifications>> notifications(
      const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<Done>> disconnect(const ble::PeripheralHandle& peripheral) override;
  asio::awaitable<Result<ble::Bytes>> read(const ble::PeripheralHandle& peripheral,
                                           const ble::Characteristic& characteristic) override;

private:
  struct State;

  // Counts the call, waits as scripted, and answers the scripted failure, if any.
  asio::awaitable<std::optional<Error>> enter(Operation operation,
                                              std::optional<ble::DeviceAddress> address);

  std::shared_ptr<State> state_;
};

// The address of a test peripheral: {0x00, 0x00, 0x00, 0x00, 0x00, n}.
ble::DeviceAddress test_address(std::uint8_t n);

// An advertisement with this name, signal strength and (when `heart_rate`) the Heart Rate
// Service in its service list.
ble::PeripheralProperties advertisement(std::optional<std::string> name,
                                        std::optional<std::int16_t> rssi, bool heart_rate);

}  // namespace vantrel::testing
