/*
 * Exercises the connect command from its first announcement to the end of the link. Each test
 * scripts the fake central to fail, hold or end one operation, then compares the answer, the
 * announced statuses and the runtime's snapshot. The order it pins down is: stop the scan,
 * connect, discover services, subscribe, and then hand the link to a notification task that
 * outlives the command. Many tests turn on what a failure must undo and what it must leave alone.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ble/link_commands.hpp"
#include "ble/scan_commands.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

ConnectionStatus connecting(const char* step) {
  return {connection_state::connecting, sensor_id, step};
}


class ConnectTest : public BleTest {
protected:
  ConnectTest() { add_sensor(1); }

  Result<ConnectionStatus> connect(const std::string& id = sensor_id) {
    return run(connect_device(services(), id));
  }
};

TEST_F(ConnectTest, AnnouncesEveryStepAndRecordsTheLink) {
  const auto status = connect();
  ASSERT_TRUE(status.ok()) << status.error().message;
  EXPECT_EQ(*status, subscribed);
  EXPECT_EQ(statuses(), (std::vector<ConnectionStatus>{
                            connecting("停止扫描"), connecting("建立连接"), connecting("发现服务"),
                            connecting("订阅心率"), subscribed}));
  EXPECT_TRUE(central_->connected(test_address(1)));
  ASSERT_EQ(central_->subscriptions(test_address(1)).size(), 1u);
  EXPECT_EQ(central_->subscriptions(test_address(1))[0].uuid, gatt::heart_rate_measurement);

  const auto state = snapshot();
  EXPECT_EQ(state.connected_device_id, sensor_id);
  EXPECT_EQ(state.connected_peripheral, handle(test_address(1)));
  // The task goes on after the command has answered; it stays with the link until that ends or is
  // replaced.
  ASSERT_TRUE(state.notification_task);
  EXPECT_FALSE(state.notification_task->finished());
}

TEST_F(ConnectTest, StopsScanningAndTheWatcherAndListsThePeripheralAsConnected) {
  ASSERT_TRUE(run(start_scan(services())).ok());
  // The handle is taken before connecting, because the runtime drops its own and the test still
  // has to see the task finish.
  const auto watcher = snapshot().scan_task;
  ASSERT_TRUE(connect().ok());
  EXPECT_FALSE(central_->scanning());
  EXPECT_TRUE(eventually([&] { return watcher->finished(); }));
  EXPECT_FALSE(snapshot().scan_task);
  const auto devices = run(get_devices(services()));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_TRUE(devices[0].is_connected);
}

TEST_F(ConnectTest, AnAlreadyConnectedPeripheralIsNotAskedToConnectAgain) {
  central_->set_connected(test_address(1), true);
  EXPECT_EQ(connect().value(), subscribed);
  EXPECT_EQ(central_->calls(Operation::connect), 0);
  // Only the connect request is skipped; discovery and the steps after it still run.
  EXPECT_EQ(central_->calls(Operation::discover_services), 1);
}

TEST_F(ConnectTest, AnUnknownOrWronglyCasedIdFailsBeforeAnyAnnouncement) {
  central_->add_peripheral({0xA4, 0xC1, 0x38, 0x0F, 0x12, 0x9E}, std::nullopt);
  // The first id belongs to no peripheral. The second is the address just added, in lower case:
  // ids are compared exactly, so it is not found either.
  for (const char* id : {"00:00:00:00:00:02", "a4:c1:38:0f:12:9e"}) {
    EXPECT_EQ(connect(id).error().message, "未找到所选设备，请重新扫描") << id;
  }
  EXPECT_TRUE(events_.events().empty());
}

TEST_F(ConnectTest, AnIndicateOnlyMeasurementDoesNotQualify) {
  central_->set_characteristics(
      test_address(1), {{gatt::heart_rate_service, gatt::heart_rate_measurement, 0x10,
                         characteristic_property::indicate | characteristic_property::read}});
  // The characteristic has the right UUID but lacks `notify`, so the search fails after discovery
  // and the subscribing step is not announced.
  EXPECT_EQ(connect().error().message, "未找到 Heart Rate Measurement 通知特征 0x2A37");
  EXPECT_EQ(statuses(),
            (std::vector<ConnectionStatus>{connecting("停止扫描"), connecting("建立连接"),
                                           connecting("发现服务")}));
}

TEST_F(ConnectTest, TakesTheFirstNotifyingMeasurementWhateverItsService) {
  namespace property = characteristic_property;
  // The entry at 0x10 has the right service but only indicates, so it is passed over. 0x40
  // notifies and is taken although its service is another one; 0x50 would fit too but comes later.
  central_->set_characteristics(
      test_address(1),
      {{gatt::heart_rate_service, gatt::heart_rate_measurement, 0x10, property::indicate},
       {Uuid::from_short(0xFEE0), gatt::heart_rate_measurement, 0x40,
        property::notify | property::read},
       {gatt::heart_rate_service, gatt::heart_rate_measurement, 0x50, property::notify}});
  ASSERT_TRUE(connect().ok());
  EXPECT_EQ(central_->subscriptions(test_address(1))[0].handle, 0x40);
}

TEST_F(ConnectTest, AConnectionThatDoesNotComeUpInTimeFails) {
  central_->hold(Operation::connect);
  // The 40 ms are the fixture's `connect_limit`; without a limit the held operation would keep the
  // command waiting.
  EXPECT_EQ(connect().error().message, "连接失败: timed out after 40 ms");
  EXPECT_EQ(central_->waiting(Operation::connect), 0);  // the attempt was abandoned
  EXPECT_FALSE(snapshot().connected_device_id);
}

TEST_F(ConnectTest, ServiceDiscoveryThatTakesTooLongFails) {
  central_->hold(Operation::discover_services);
  // Discovery has a limit of its own, `discovery_limit`, which the fixture also sets to 40 ms.
  EXPECT_EQ(connect().error().message, "发现服务失败: timed out after 40 ms");
}

// Once a step has been announced, the end of the attempt is announced too: a page that loaded
// while it ran holds no answer and would otherwise show "Connecting" for good.
TEST_F(ConnectTest, EachFailingStepFailsWithItsOwnTextAndAnAnnouncedAttemptSaysHowItEnded) {
  struct Case {
    Operation operation;
    std::string text;
    // False for the steps that fail before the first status is announced: no page has been told of
    // an attempt, so there is no end to tell.
    bool announced;
  };
  const std::vector<Case> cases{
      {Operation::adapters, "读取蓝牙适配器失败: boom", false},
      {Operation::peripherals, "读取设备列表失败: boom", false},
      {Operation::is_connected, "读取连接状态失败: boom", true},
      {Operation::connect, "连接失败: boom", true},
      {Operation::discover_services, "发现服务失败: boom", true},
      {Operation::subscribe, "订阅心率通知失败: boom", true},
      {Operation::notifications, "创建通知流失败: boom", true},
      {Operation::adapter_events, "监听连接事件失败: boom", true},
  };
  for (const auto& c : cases) {
    // A connected peripheral is not asked to connect, so every round starts unconnected to make
    // sure the connect step runs.
    central_->set_connected(test_address(1), false);
    central_->fail(c.operation, "boom");
    // Payloads of earlier rounds stay in the sink, so each round is judged by the growth: one more
    // when announced, none otherwise.
    const auto ended_before = payloads("ble://connect-failed").size();
    EXPECT_EQ(connect().error().message, c.text);
    central_->succeed(c.operation);
    // No link is recorded, and no stream is left open behind the failure.
    EXPECT_FALSE(snapshot().connected_device_id);
    // A stream opened before a later step failed must have been closed again.
    EXPECT_EQ(central_->open_notification_streams(test_address(1)), 0);
    const auto ended = payloads("ble://connect-failed");
    if (!c.announced) {
      EXPECT_EQ(ended.size(), ended_before) << c.text;
      continue;
    }
    ASSERT_EQ(ended.size(), ended_before + 1) << c.text;
    EXPECT_EQ(ended.back(), compact(to_json(ConnectFailure{sensor_id, c.text})));
  }
  EXPECT_TRUE(events_.payloads_of("ble://connection-state").size() > 0);
}

TEST_F(ConnectTest, AStepFailingAfterTheLinkCameUpTakesTheLinkDownBeforeAnswering) {
  struct Case {
    Operation operation;
    std::string text;
  };
  // A failure to read the characteristics does not pass on "boom": it is answered like a
  // peripheral without a fitting characteristic.
  const std::vector<Case> cases{
      {Operation::discover_services, "发现服务失败: boom"},
      {Operation::characteristics, "未找到 Heart Rate Measurement 通知特征 0x2A37"},
      {Operation::subscribe, "订阅心率通知失败: boom"},
      {Operation::notifications, "创建通知流失败: boom"},
      {Operation::adapter_events, "监听连接事件失败: boom"},
  };
  // The request to disconnect may fail too: the answer is still the step's own failure.
  central_->fail(Operation::disconnect, "busy");
  for (const auto& c : cases) {
    // Disconnecting fails throughout this loop, so the connected flag is cleared by hand; each
    // attempt then brings up the link itself and has one to take down.
    central_->set_connected(test_address(1), false);
    const auto asked = central_->calls(Operation::disconnect);
    central_->fail(c.operation, "boom");
    EXPECT_EQ(connect().error().message, c.text);
    central_->succeed(c.operation);
    EXPECT_EQ(central_->calls(Operation::disconnect), asked + 1) << c.text;
  }
  // With disconnecting allowed again, the same kind of failure must really leave the peripheral
  // unconnected, not just ask for it.
  central_->succeed(Operation::disconnect);
  central_->fail(Operation::subscribe, "boom");
  ASSERT_FALSE(connect().ok());
  EXPECT_FALSE(central_->connected(test_address(1)));
}

TEST_F(ConnectTest, ALinkThatNeverCameUpIsNotAskedToDisconnect) {
  central_->fail(Operation::connect, "out of range");
  ASSERT_FALSE(connect().ok());
  EXPECT_EQ(central_->calls(Operation::disconnect), 0);
}

// This attempt did not bring the link up, so it must not take it down: the recorded link is still
// in use by its own task.
TEST_F(ConnectTest, AFailedAttemptOnThePeripheralAlreadyLinkedLeavesThatLinkUp) {
  link(test_address(1));
  central_->fail(Operation::discover_services, "boom");
  ASSERT_FALSE(connect().ok());
  EXPECT_EQ(central_->calls(Operation::disconnect), 0);
  EXPECT_TRUE(central_->connected(test_address(1)));
  EXPECT_EQ(snapshot().connected_device_id, sensor_id);
}

TEST_F(ConnectTest, TheScanWatcherIsStoppedBeforeScanningIsAskedToStop) {
  ASSERT_TRUE(run(start_scan(services())).ok());
  const auto watcher = snapshot().scan_task;
  // While the stack takes its time to stop scanning, a watcher still running would start
  // scanning again after the stop at its next re-scan.
  central_->hold(Operation::stop_scan);
  // Connecting blocks while the stop is held, so it runs on another thread and leaves this one
  // free to look at the watcher and then release the stop.
  auto connecting = std::async(std::launch::async, [this] { return connect(); });
  ASSERT_TRUE(eventually([&] { return central_->waiting(Operation::stop_scan) > 0; }));
  EXPECT_TRUE(eventually([&] { return watcher->finished(); }));
  // Counted once the watcher has finished, so any later increase would be a scan started after the
  // stop.
  const auto scans_started = central_->calls(Operation::start_scan);
  central_->release(Operation::stop_scan);
  ASSERT_TRUE(connecting.get().ok());
  // Two re-scan periods, 80 ms here, leave enough time for a surviving watcher to show itself by
  // scanning again.
  std::this_thread::sleep_for(2 * timings_.rescan_period);
  EXPECT_FALSE(central_->scanning());
  EXPECT_EQ(central_->calls(Operation::start_scan), scans_started);
}

TEST_F(ConnectTest, AFailedStopOfTheScanIsIgnored) {
  central_->fail(Operation::stop_scan, "not scanning");
  EXPECT_TRUE(connect().ok());
}

TEST_F(ConnectTest, AFailedAttemptClearsTheLatestSampleButKeepsTheOldLinkRunning) {
  link(test_address(1));
  central_->notify(test_address(1), gatt::heart_rate_measurement, {0x00, 70});
  ASSERT_TRUE(eventually([&] { return snapshot().latest_sample.has_value(); }));
  const auto old_task = snapshot().notification_task;

  add_sensor(2);
  // The failure is limited to the second address, so the link to the first sensor is not touched
  // by it.
  central_->fail(Operation::connect, "out of range", test_address(2));
  EXPECT_EQ(connect("00:00:00:00:00:02").error().message, "连接失败: out of range");
  const auto state = snapshot();
  // The sample is cleared even though the link it came from stays recorded and its task keeps
  // running.
  EXPECT_FALSE(state.latest_sample);
  EXPECT_EQ(state.connected_device_id, sensor_id);
  EXPECT_FALSE(old_task->finished());
}

TEST_F(ConnectTest, ANewLinkStopsTheTaskOfTheLinkItReplaces) {
  link(test_address(1));
  // Kept from before the second link, because the snapshot afterwards holds the new link's task.
  const auto old_task = snapshot().notification_task;
  add_sensor(2);
  link(test_address(2));
  EXPECT_TRUE(eventually([&] { return old_task->finished(); }));
  // The older peripheral is let go without being asked to disconnect.
  EXPECT_TRUE(central_->connected(test_address(1)));
  EXPECT_EQ(snapshot().connected_device_id, "00:00:00:00:00:02");
  // Its end goes unannounced.
  for (const auto& status : statuses()) EXPECT_NE(status.state, "Disconnected");
}

TEST_F(ConnectTest, ALinkThatEndsAsItIsMadeIsStillTornDownAndAnnouncedAfterItsStart) {
  // The stream's end races with the recording of the new link, so the attempt is repeated to give
  // different interleavings a chance to occur.
  for (int round = 0; round < 20; ++round) {
    central_->set_connected(test_address(1), false);
    central_->end_new_notification_streams(test_address(1));
    ASSERT_TRUE(connect().ok());
    const ConnectionStatus ended{connection_state::disconnected, sensor_id, "心率通知流已结束"};
    // The attempt has announced its own steps by now, so an `ended` status in last place comes
    // from this round and not from the one before.
    ASSERT_TRUE(eventually([&] { return statuses().back() == ended; }));
    const auto all = statuses();
    // "Subscribed" must come directly before the end; in the other order the pages would be left
    // showing a link that is gone.
    EXPECT_EQ(all[all.size() - 2], subscribed);
    const auto state = snapshot();
    // All three fields must be cleared together, also when the end came while they were being set.
    EXPECT_FALSE(state.connected_device_id || state.connected_peripheral ||
                 state.notification_task);
  }
}

}  // namespace
}  // namespace vantrel::ble
