#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/worker_threads.hpp"
#include "ble/ble_runtime.hpp"
#include "ble/ble_services.hpp"
#include "ble/device_id.hpp"
#include "core/json.hpp"
#include "core/records.hpp"
#include "fakes/fake_central.hpp"
#include "fakes/recording_event_sink.hpp"
#include "fakes/recording_link_listener.hpp"
#include "fakes/recording_tray.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::ble {

using Operation = testing::FakeCentral::Operation;
using testing::advertisement;
using testing::eventually;
using testing::test_address;

// A runtime over the fake central, with every wait shortened so that time-based behaviour shows
// within milliseconds.
class BleTest : public ::testing::Test {
protected:
  BleTest() { workers_.start(); }
  // Stops the background tasks still running, so that none is left suspended at the end.
  ~BleTest() override;

  static BleTimings short_timings() {
    using namespace std::chrono_literals;
    BleTimings timings;
    timings.scan_settle = 20ms;
    timings.refresh_period = 10ms;
    timings.rescan_period = 40ms;
    timings.rescan_pause = 2ms;
    timings.link_check_period = 15ms;
    timings.connect_limit = 40ms;
    timings.discovery_limit = 40ms;
    return timings;
  }

  BleServices services() {
    return BleServices{workers_.executor(), runtime_, central_, tray_, events_, timings_, listener_};
  }

  template <typename T>
  T run(asio::awaitable<T> work) {
    return testing::run_to_end(workers_.executor(), std::move(work));
  }

  // A copy of the runtime's fields, taken under its lock.
  BleRuntime snapshot();

  // Sets the stored adapter as a successful acquisition would.
  void cache_adapter();

  // A heart-rate peripheral with a Heart Rate Measurement characteristic that notifies, readable
  // Battery Level and device information characteristics, not connected.
  DeviceAddress add_sensor(std::uint8_t n, std::optional<std::string> name = "Sensor",
                           std::optional<std::int16_t> rssi = -60);

  // Connects to the sensor through "connect_device"; fails the test when that fails.
  void link(const DeviceAddress& address);

  std::vector<ConnectionStatus> statuses() const;
  std::vector<std::string> payloads(const char* event) const { return events_.payloads_of(event); }

  static PeripheralHandle handle(const DeviceAddress& address) { return {{"hci0"}, address}; }

  std::shared_ptr<testing::FakeCentral> central_ = std::make_shared<testing::FakeCentral>();
  testing::RecordingTray tray_;
  testing::RecordingEventSink events_;
  testing::RecordingLinkListener listener_;
  std::shared_ptr<SharedBleRuntime> runtime_ = std::make_shared<SharedBleRuntime>();
  BleTimings timings_ = short_timings();
  // Last, so that every task is gone before what it uses.
  async::WorkerThreads workers_{2};
};

// Characteristic handles of the sensors that `add_sensor` makes.
namespace sensor_handle {
inline constexpr std::uint16_t measurement = 0x10;
inline constexpr std::uint16_t battery = 0x20;
inline constexpr std::uint16_t manufacturer = 0x30;
inline constexpr std::uint16_t model = 0x31;
inline constexpr std::uint16_t firmware = 0x32;
inline constexpr std::uint16_t location = 0x33;
}  // namespace sensor_handle

// The first sensor `add_sensor(1)` makes, and the link statuses the tests expect most often.
inline const std::string sensor_id = "00:00:00:00:00:01";
inline const ConnectionStatus subscribed{connection_state::subscribed, sensor_id,
                                         "已订阅 Heart Rate Measurement"};
inline const ConnectionStatus manual{connection_state::disconnected, std::nullopt,
                                     "用户手动断开"};

}  // namespace vantrel::ble
