/*
 * Checks disconnect_device from its answer to the traces it leaves in the runtime, the tray, the
 * pages and the scripted central_. Whatever the peripheral does, the link's four runtime fields
 * are emptied, the tray is reset and the manual status without a device id is announced. A refused
 * disconnect changes the returned result alone. Tests that need a sample first wait for it, since
 * the link task stores it on its own time.
 */
#include <gtest/gtest.h>

#include "ble/ble_events.hpp"
#include "ble/device_list.hpp"
#include "ble/device_reads.hpp"
#include "ble/link_commands.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

class DisconnectTest : public BleTest {
protected:
  Result<ConnectionStatus> disconnect() { return run(disconnect_device(services())); }
};

TEST_F(DisconnectTest, EndsTheLinkWithoutAStatusCarryingTheDeviceId) {
  const auto sensor = add_sensor(1);
  link(sensor);
  central_->notify(sensor, gatt::heart_rate_measurement, {0x00, 0x48});
  ASSERT_TRUE(eventually([&] { return snapshot().latest_sample.has_value(); }));
  // Copied before disconnecting, because the runtime drops its handle and the test could not watch
  // the task end otherwise.
  const auto task = snapshot().notification_task;

  EXPECT_EQ(disconnect().value(), manual);
  EXPECT_FALSE(central_->connected(sensor));
  EXPECT_TRUE(eventually([&] { return task->finished(); }));
  const auto state = snapshot();
  EXPECT_FALSE(state.connected_device_id || state.connected_peripheral || state.notification_task ||
               state.latest_sample);
  EXPECT_EQ(tray_.calls().back(), "reset");
  EXPECT_EQ(run(get_latest_heart_rate(services())), std::nullopt);

  // The stopped task announces nothing of its own.
  std::this_thread::sleep_for(2 * timings_.link_check_period);
  // Two check periods have passed, enough for a task that was still running to notice the lost
  // connection and announce it with a device id after the manual status.
  EXPECT_EQ(statuses().back(), manual);
  for (const auto& status : statuses()) {
    if (status.state == connection_state::disconnected) {
      EXPECT_EQ(status.device_id, std::nullopt);
    }
  }
}

// Disconnecting with no link is not an error and not a silent no-op: each call resets the tray and
// announces again, but the stack is never queried because there is no peripheral to ask about.
TEST_F(DisconnectTest, WithoutALinkAnswersTheSameAndResetsTheTrayEveryTime) {
  EXPECT_EQ(disconnect().value(), manual);
  EXPECT_EQ(disconnect().value(), manual);
  EXPECT_EQ(tray_.calls(), (std::vector<std::string>{"reset", "reset"}));
  EXPECT_EQ(payloads("ble://connection-state"),
            std::vector<std::string>(2, compact(to_json(manual))));
  EXPECT_EQ(central_->calls(Operation::is_connected), 0);
}

TEST_F(DisconnectTest, APeripheralAlreadyDownOrUnanswerableIsNotAskedToDisconnect) {
  const auto sensor = add_sensor(1);
  link(sensor);
  central_->set_connected(sensor, false);
  // A failing connection check is treated like the answer "not connected": the command succeeds
  // and no disconnect is sent.
  central_->fail(Operation::is_connected, "gone");
  EXPECT_EQ(disconnect().value(), manual);
  EXPECT_EQ(central_->calls(Operation::disconnect), 0);
}

TEST_F(DisconnectTest, AFailedDisconnectStillEndsTheLinkForTheDisplaysAndAnswersTheError) {
  const auto sensor = add_sensor(1);
  link(sensor);
  central_->notify(sensor, gatt::heart_rate_measurement, {0x00, 0x48});
  // The sample is stored first and announced after: wait for both.
  ASSERT_TRUE(eventually([&] { return payloads(event_name::heart_rate).size() == 1; }));
  ASSERT_TRUE(snapshot().latest_sample.has_value());
  central_->fail(Operation::disconnect, "refused");

  EXPECT_EQ(disconnect().error().message, "断开连接失败: refused");
  // The error goes to the caller alone. Keeping the link in the runtime would leave the displays
  // showing a heart rate that is no longer updated.
  const auto state = snapshot();
  EXPECT_FALSE(state.connected_peripheral || state.notification_task ||
               state.connected_device_id || state.latest_sample);
  EXPECT_EQ(run(get_latest_heart_rate(services())), std::nullopt);
  EXPECT_EQ(tray_.calls().back(), "reset");
  // Every page hears that no value follows, with no device id: no reconnection starts.
  EXPECT_EQ(statuses().back(), manual);
}

TEST_F(DisconnectTest, LeavesScanningAndTheDeviceTableAlone) {
  const auto sensor = add_sensor(1);
  cache_adapter();
  // Fills the table before linking, so the later check can tell an untouched table from one that
  // never had an entry.
  ASSERT_EQ(run(list_devices(*runtime_, *central_)).size(), 1u);
  link(sensor);
  ASSERT_TRUE(disconnect().ok());
  EXPECT_TRUE(snapshot().devices.contains("00:00:00:00:00:01"));
  EXPECT_EQ(central_->calls(Operation::start_scan), 0);
}

}  // namespace
}  // namespace vantrel::ble
