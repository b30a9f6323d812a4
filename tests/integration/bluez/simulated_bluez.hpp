#pragma once

// A private bus with the simulated BlueZ on it, for one test, and the simulator's control
// interface. The bus address is put into DBUS_SYSTEM_BUS_ADDRESS, where the central's D-Bus
// library looks for the system bus.

#include <cstdint>
#include <map>
#include <memory>
#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IProxy.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vantrel::testing {

class SimulatedBluez {
public:
  // `config` is a file name in this folder.
  explicit SimulatedBluez(const std::string& config);
  ~SimulatedBluez();
  SimulatedBluez(const SimulatedBluez&) = delete;
  SimulatedBluez& operator=(const SimulatedBluez&) = delete;

  const std::string& address() const { return address_; }

  void drop_link(const std::string& device);
  void end_notifications(const std::string& device);
  void fail_next(const std::string& method, const std::string& error, const std::string& message);
  void set_connect_delay(const std::string& device, std::uint32_t milliseconds);
  void notify(const std::string& device, const std::vector<std::uint8_t>& value);
  void set_value(const std::string& device, const std::string& uuid,
                 const std::vector<std::uint8_t>& value);
  void set_notify_interval(const std::string& device, std::uint32_t milliseconds);
  // The peripheral's signal is this strong from now on.
  void set_rssi(const std::string& device, std::int16_t rssi);
  void remove_device(const std::string& device);
  void add_adapter(const std::string& name, const std::string& address);
  void remove_adapter(const std::string& name);
  void set_powered(const std::string& adapter, bool powered);
  // The system's switch (rfkill) holds the adapter's radio off, or lets it go.
  void set_blocked(const std::string& adapter, bool blocked);
  void leave_bus();
  void return_to_bus();

  // How often each BlueZ method has been called so far, by method name.
  std::map<std::string, std::uint32_t> call_counts();

  // Match rules held by each connection on the bus other than the simulator's and this
  // controller's: the central's.
  std::vector<std::uint32_t> match_rules_of_clients();

private:
  template <typename... Args>
  void control(const std::string& method, const Args&... args);

  std::string bus_dir_;
  std::string address_;
  pid_t bus_pid_ = -1;
  pid_t simulator_pid_ = -1;
  int simulator_output_ = -1;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::unique_ptr<sdbus::IProxy> simulator_;
};

}  // namespace vantrel::testing
