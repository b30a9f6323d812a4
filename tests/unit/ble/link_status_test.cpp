/*
 * Follows what read_link_report answers through a session: nothing, scanning, connecting,
 * subscribed, then how the link ended. The report is read from the runtime on demand, so a page
 * that missed the earlier events still learns the current state. A failed attempt gives way to the
 * link that existed before it, and a scan clears the record of an ended link. The tests drive the
 * real commands and use the scripted central_ to hold, fail or end a step.
 */
#include "ble/link_status.hpp"

#include <gtest/gtest.h>

#include <future>

#include "ble/ble_events.hpp"
#include "ble/link_commands.hpp"
#include "ble/scan_commands.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

// Carries no device id, since a scan is not about one device.
const ConnectionStatus scanning{connection_state::scanning, std::nullopt,
                                "正在扫描 Heart Rate Service"};

// What a page loading at each moment of a user's session is told the link is doing.
class LinkStatusTest : public BleTest {
protected:
  LinkStatusTest() { add_sensor(1); }

  // Asks the runtime afresh on each call, which lets the tests poll it inside eventually.
  std::optional<ConnectionStatus> current() { return run(read_link_report(*runtime_)).connection; }
  Result<ConnectionStatus> connect() { return run(connect_device(services(), sensor_id)); }
};

TEST_F(LinkStatusTest, NothingBeforeAnythingHappened) {
  EXPECT_EQ(current(), std::nullopt);
  EXPECT_EQ(run(read_link_report(*runtime_)).latest_sample, std::nullopt);
}

TEST_F(LinkStatusTest, AScanWhileItsWatcherRunsAndNothingOnceItIsStopped) {
  ASSERT_TRUE(run(start_scan(services())).ok());
  EXPECT_EQ(current(), scanning);
  ASSERT_TRUE(run(stop_scan(services())).ok());
  EXPECT_EQ(current(), std::nullopt);
}

TEST_F(LinkStatusTest, AScanWhoseEventsEndedIsNoScan) {
  ASSERT_TRUE(run(start_scan(services())).ok());
  // Ends the watcher without stop_scan. The scan status depends on the watcher still running, so
  // it must vanish without any command, though not at once.
  central_->end_adapter_events();
  EXPECT_TRUE(eventually([&] { return current() == std::nullopt; }));
}

TEST_F(LinkStatusTest, AnAttemptUnderWayWithItsLatestStepThenTheLinkWithItsSample) {
  central_->hold(Operation::discover_services);
  // connect blocks until the attempt is over, so it runs on a second thread while service
  // discovery is held. The release has to come before attempt.get(), or both threads would wait
  // for each other.
  auto attempt = std::async(std::launch::async, [this] { return connect(); });
  ASSERT_TRUE(eventually([&] { return central_->waiting(Operation::discover_services) == 1; }));
  EXPECT_EQ(current(), (ConnectionStatus{connection_state::connecting, sensor_id, "发现服务"}));
  central_->release(Operation::discover_services);
  ASSERT_TRUE(attempt.get().ok());
  EXPECT_EQ(current(), subscribed);

  central_->notify(test_address(1), gatt::heart_rate_measurement, {0x00, 72});
  // Waits for the announcement, which follows the storing of the sample, so the report read next
  // is sure to contain it.
  ASSERT_TRUE(eventually([&] { return payloads(event_name::heart_rate).size() == 1; }));
  const auto report = run(read_link_report(*runtime_));
  EXPECT_EQ(report.connection, subscribed);
  ASSERT_TRUE(report.latest_sample);
  EXPECT_EQ(report.latest_sample->bpm, 72);
}

TEST_F(LinkStatusTest, AFailedAttemptTakesItsStatusBackAndLeavesTheLinkBeforeIt) {
  central_->fail(Operation::discover_services, "boom");
  ASSERT_FALSE(connect().ok());
  EXPECT_EQ(current(), std::nullopt);

  central_->succeed(Operation::discover_services);
  ASSERT_TRUE(connect().ok());
  add_sensor(2);
  // Only the second sensor fails to connect. The report must return to the first sensor's
  // subscribed status, neither staying at connecting nor becoming empty.
  central_->fail(Operation::connect, "out of range", test_address(2));
  ASSERT_FALSE(run(connect_device(services(), "00:00:00:00:00:02")).ok());
  EXPECT_EQ(current(), subscribed);
}

TEST_F(LinkStatusTest, ALinkThatEndedSaysHowUntilTheNextScan) {
  ASSERT_TRUE(connect().ok());
  central_->drop_link(test_address(1));
  // A dropped link can be noticed in two ways, by the notification stream ending or by the
  // connection check, and which comes first depends on timing. Either reason is accepted, but the
  // report and the last announcement must agree.
  const ConnectionStatus lost{connection_state::disconnected, sensor_id, "心率通知流已结束"};
  const ConnectionStatus gone{connection_state::disconnected, sensor_id, "设备连接已断开"};
  // The record changes just before the pages hear of it: wait until both tell the same end.
  ASSERT_TRUE(eventually([&] {
    const auto now = current();
    return (now == lost || now == gone) && now == statuses().back();
  }));

  ASSERT_TRUE(run(start_scan(services())).ok());
  ASSERT_TRUE(run(stop_scan(services())).ok());
  // The scan has replaced the recorded end, so stopping it leaves nothing to report instead of
  // bringing the old end back.
  EXPECT_EQ(current(), std::nullopt);
}

TEST_F(LinkStatusTest, AManualDisconnectRefusedOrNotSaysSo) {
  for (const bool refused : {false, true}) {
    ASSERT_TRUE(connect().ok());
    if (refused) central_->fail(Operation::disconnect, "busy");
    EXPECT_EQ(run(disconnect_device(services())).ok(), !refused);
    // Clears the scripted refusal so that it cannot reach beyond this pass. The report is manual
    // in both passes, even though the command itself fails in the second.
    central_->succeed(Operation::disconnect);
    EXPECT_EQ(current(), manual) << refused;
  }
}

}  // namespace
}  // namespace vantrel::ble
