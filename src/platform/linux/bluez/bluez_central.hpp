#pragma once

// The central port over BlueZ's D-Bus API on the system bus.

#include "ble/central.hpp"
#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/bus_link.hpp"
#include "platform/linux/bluez/signal_hub.hpp"

namespace vantrel::platform {

class BluezCentral final : public ble::Central {
public:
  // Connects to nothing yet: the system bus is opened by the first call (and again by the next
  // call after it broke), so a missing bus or bluetoothd is an error of that call.
  BluezCentral() = default;
  BluezCentral(const BluezCentral&) = delete;
  BluezCentral& operator=(const BluezCentral&) = delete;

  void shut_down() noexcept override;

  asio::awaitable<Result<std::vector<ble::AdapterHandle>>> adapters() override;
  asio::awaitable<Result<ble::AdapterChanges>> adapter_changes() override;
  asio::awaitable<Result<ble::AdapterPower>> adapter_power(
      const ble::AdapterHandle& adapter) override;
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
  // Reads BlueZ's object tree into the hub's known devices unless they are known already:
  // peripherals, their properties and their link state are answered from there.
  asio::awaitable<bluez::Outcome<Done>> fill_known_devices();

  // The object path of a characteristic discovered earlier, looked up again in BlueZ's tree.
  asio::awaitable<bluez::Outcome<std::string>> characteristic_path(
      const ble::PeripheralHandle& peripheral, const ble::Characteristic& characteristic);

  // Declared first, destroyed last: the bus thread feeds it until the link below is gone.
  bluez::SignalHub hub_;
  bluez::BusConnection bus_{hub_};
};

}  // namespace vantrel::platform
