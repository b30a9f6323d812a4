/*
 * Lets a test's own thread inspect and arrange a runtime that is shared with worker threads. Small
 * coroutines take the runtime's lock to copy or change its fields, and the fixture runs each to
 * its end on the workers. Sensors are set up directly in the fake central, while links go through
 * the real connect command, so that the runtime ends up as in normal use.
 */
#include "unit/ble/ble_fixture.hpp"

#include "ble/link_commands.hpp"

namespace vantrel::ble {

namespace {

// `state` holds the lock until the copy is made, so the fields belong together. Task handles in
// the copy still refer to the running tasks, which is what lets the destructor stop them.
asio::awaitable<BleRuntime> copy_runtime(SharedBleRuntime& runtime) {
  const auto state = co_await runtime.lock();
  co_return *state;
}

asio::awaitable<void> store_adapter(SharedBleRuntime& runtime) {
  const auto state = co_await runtime.lock();
  state->adapter = AdapterHandle{"hci0"};
}

// A null `device_id` or `message` becomes an empty optional; a missing key makes `at` throw, which
// fails the test.
ConnectionStatus status_from(const std::string& payload) {
  const auto json = parse_or_discarded(payload);
  ConnectionStatus status;
  status.state = json.at("state").get<std::string>();
  if (!json.at("device_id").is_null()) status.device_id = json.at("device_id").get<std::string>();
  if (!json.at("message").is_null()) status.message = json.at("message").get<std::string>();
  return status;
}

}  // namespace

// Runs before the members are destroyed, so the workers are still there to run the snapshot and to
// let each stopped task finish.
BleTest::~BleTest() {
  const auto state = snapshot();
  for (const auto& task : {state.scan_task, state.notification_task}) {
    if (!task) continue;
    task->stop();
    eventually([&] { return task->finished(); });
  }
}

BleRuntime BleTest::snapshot() { return run(copy_runtime(*runtime_)); }

void BleTest::cache_adapter() { run(store_adapter(*runtime_)); }

DeviceAddress BleTest::add_sensor(std::uint8_t n, std::optional<std::string> name,
                                  std::optional<std::int16_t> rssi) {
  namespace property = characteristic_property;
  const auto address = test_address(n);
  central_->add_peripheral(address, advertisement(std::move(name), rssi, true));
  central_->set_characteristics(
      address,
      {
          {gatt::heart_rate_service, gatt::heart_rate_measurement, sensor_handle::measurement,
           property::notify},
          {Uuid::from_short(0x180F), gatt::battery_level, sensor_handle::battery,
           property::read | property::notify},
          {Uuid::from_short(0x180A), gatt::manufacturer_name, sensor_handle::manufacturer,
           property::read},
          {Uuid::from_short(0x180A), gatt::model_number, sensor_handle::model, property::read},
          {Uuid::from_short(0x180A), gatt::firmware_revision, sensor_handle::firmware,
           property::read},
          {gatt::heart_rate_service, gatt::body_sensor_location, sensor_handle::location,
           property::read},
      });
  return address;
}

void BleTest::link(const DeviceAddress& address) {
  const auto linked = run(connect_device(services(), device_id_text(address)));
  // A failed ASSERT returns from this function only; the calling test is marked as failed but goes
  // on.
  ASSERT_TRUE(linked.ok()) << linked.error().message;
}

std::vector<ConnectionStatus> BleTest::statuses() const {
  std::vector<ConnectionStatus> found;
  for (const auto& payload : events_.payloads_of("ble://connection-state")) {
    found.push_back(status_from(payload));
  }
  return found;
}

}  // namespace vantrel::ble
