/*
 * Drives starting, stopping and watching a Bluetooth scan against a scripted stack, and checks
 * where a scan shows itself: the command's answer, the device table with its watcher task, and the
 * recorded events. A test sets up peripherals or failures on central_, runs a command through
 * services(), then reads snapshot(), events_ or the call counts. The watcher keeps working after a
 * start has answered, so its effects are awaited with eventually() instead of being read at once.
 * Tests that change timings_ do so before the start.
 */
#include <gtest/gtest.h>

#include "ble/scan_commands.hpp"
#include "ble/scan_watcher.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

// Compared as exact text, so key order, the explicit null for device_id and the message are all
// part of what a start must announce.
const char* const scanning_json =
    R"({"state":"Scanning","device_id":null,"message":"正在扫描 Heart Rate Service"})";

class ScanTest : public BleTest {
protected:
  Result<std::vector<DeviceSummary>> start() { return run(start_scan(services())); }

  // Asks through the get_devices command, so it covers what a caller would be told, whereas
  // snapshot() looks at the stored table directly.
  bool listed(const std::string& id) {
    const auto devices = run(get_devices(services()));
    return std::ranges::any_of(devices, [&](const DeviceSummary& d) { return d.id == id; });
  }

  // Empty when no watcher is recorded, which is different from a handle whose task has finished.
  // Each call takes a new snapshot, so a handle fetched before a second start still refers to the
  // old watcher.
  std::optional<async::TaskHandle> watcher() { return snapshot().scan_task; }
};

TEST_F(ScanTest, StartingAnnouncesScanningAndListsWhatWasFoundEachAnnouncedInOrder) {
  // No periodic restart of discovery here: its brief pause would be seen as "not scanning".
  timings_.rescan_period = std::chrono::hours{1};
  add_sensor(1, "Band", -70);
  add_sensor(2, "Strap", -40);
  // The strongest signal of the three but without the service, so it would come first if the
  // filter were missing.
  central_->add_peripheral(test_address(3), advertisement("Speaker", -20, false));
  const auto found = start();
  ASSERT_TRUE(found.ok()) << found.error().message;
  ASSERT_EQ(found->size(), 2u);
  // Strongest signal first: -40 comes before -70, although the weaker sensor was added first.
  EXPECT_EQ((*found)[0].id, "00:00:00:00:00:02");
  EXPECT_EQ((*found)[1].id, "00:00:00:00:00:01");
  EXPECT_TRUE(central_->scanning());

  const auto recorded = events_.events();
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0],
            (testing::RecordingEventSink::Event{"ble://connection-state", scanning_json}));
  EXPECT_EQ(recorded[1].name, "ble://device-found");
  // The event carries the same JSON as the entry in the answer, and the events follow the order of
  // the answer.
  EXPECT_EQ(recorded[1].payload, compact(to_json((*found)[0])));
  EXPECT_EQ(recorded[2].payload, compact(to_json((*found)[1])));
}

TEST_F(ScanTest, StartingWithNoHeartRatePeripheralAnswersEmptyAndFindsNothing) {
  central_->add_peripheral(test_address(3), advertisement("Speaker", -20, false));
  const auto found = start();
  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(found->empty());
  EXPECT_EQ(payloads("ble://connection-state"), std::vector<std::string>{scanning_json});
  EXPECT_TRUE(payloads("ble://device-found").empty());
}

TEST_F(ScanTest, StartingEmptiesTheTableAndReplacesTheOldWatcher) {
  add_sensor(1);
  ASSERT_TRUE(start().ok());
  const auto first = watcher();
  ASSERT_TRUE(first);
  // The same address now lacks the service, so the second start finds nothing. Any entry still in
  // the table would be left over from the first start.
  central_->add_peripheral(test_address(1), advertisement("Sensor", -60, false));
  ASSERT_TRUE(start().ok());
  // The old task ends in its own time after being replaced, so its end is awaited, while the new
  // watcher is read from a second snapshot.
  EXPECT_TRUE(eventually([&] { return first->finished(); }));
  EXPECT_TRUE(snapshot().devices.empty());
  EXPECT_FALSE(watcher()->finished());
}

TEST_F(ScanTest, StartingFailsWithTheTextOfTheStepThatFailed) {
  // The failures are taken in the order a start meets them: finding the adapter, subscribing to
  // its events, then starting discovery. Each one is undone before the next, or the earlier step
  // would hide the later one.
  central_->set_adapters({});
  EXPECT_EQ(start().error().message, "未找到蓝牙适配器");
  central_->set_adapters({{"hci0"}});

  central_->fail(Operation::adapter_events, "no signal subscription");
  EXPECT_EQ(start().error().message, "监听扫描事件失败: no signal subscription");
  EXPECT_TRUE(events_.events().empty());  // nothing announced yet
  central_->succeed(Operation::adapter_events);

  add_sensor(1);
  ASSERT_TRUE(start().ok());
  const auto old_watcher = watcher();
  central_->fail(Operation::start_scan, "busy");
  EXPECT_EQ(start().error().message, "启动扫描失败: busy");
  // The old watcher is stopped, the table emptied and "Scanning" sent all the same; no new
  // watcher runs.
  EXPECT_TRUE(eventually([&] { return old_watcher->finished(); }));
  EXPECT_TRUE(snapshot().devices.empty());
  EXPECT_FALSE(watcher());
  // One announcement comes from the start that worked and one from the start that failed at its
  // last step. The failed subscription above added none.
  EXPECT_EQ(payloads("ble://connection-state").size(), 2u);
  // Neither the replaced watcher nor the failed start may leave its subscription open.
  EXPECT_EQ(central_->open_adapter_event_streams(), 0);
}

TEST_F(ScanTest, TheWatcherAddsPeripheralsTheAdapterReports) {
  ASSERT_TRUE(start().ok());
  // Added after the start has answered, so only the watcher can bring it into the table.
  add_sensor(7, "Late arrival", -50);
  EXPECT_TRUE(eventually([&] { return listed("00:00:00:00:00:07"); }));
}

TEST_F(ScanTest, TheWatcherTrustsAHeartRateHintInTheEventItself) {
  // The stack's properties show no Heart Rate Service; only the advertisement event does.
  ASSERT_TRUE(start().ok());
  central_->add_peripheral(test_address(8), advertisement("Hinted", -50, false));
  AdapterEvent hint{AdapterEventKind::service_data_advertisement, test_address(8)};
  // The key is what counts as the hint. The last test here shows that even empty data under it is
  // enough.
  hint.service_data[gatt::heart_rate_service] = {0x00};
  central_->send_adapter_event(hint);
  EXPECT_TRUE(eventually([&] { return snapshot().devices.contains("00:00:00:00:00:08"); }));
}

TEST_F(ScanTest, APeripheralThatNeverShowsTheServiceIsNeverListedOrAnnounced) {
  central_->add_peripheral(test_address(9), advertisement("Loud", -10, false));
  ASSERT_TRUE(start().ok());
  central_->send_adapter_event({AdapterEventKind::discovered, test_address(9)});
  central_->send_adapter_event({AdapterEventKind::rssi_update, test_address(9)});
  // Absence cannot be awaited with eventually(), so the test gives the watcher a full rescan
  // period in which it could wrongly list the device.
  std::this_thread::sleep_for(timings_.rescan_period);
  EXPECT_FALSE(listed("00:00:00:00:00:09"));
  EXPECT_TRUE(payloads("ble://device-found").empty());
}

TEST_F(ScanTest, AnEventReadsOnlyThePeripheralItNames) {
  // In a crowded room every advertiser's signal changes each second: listing the stack's every
  // peripheral for each event made the work grow with the square of the crowd.
  timings_.refresh_period = timings_.rescan_period = std::chrono::hours{1};
  const auto sensor = add_sensor(7, "Sensor", -60);
  for (std::uint8_t n = 20; n < 30; ++n) {
    central_->add_peripheral(test_address(n), advertisement("Crowd", -70, false));
  }
  ASSERT_TRUE(start().ok());
  // The start's listing and the watcher's first refresh.
  ASSERT_TRUE(eventually([&] { return central_->calls(Operation::peripherals) >= 2; }));
  const int listings = central_->calls(Operation::peripherals);

  // Ten changes, from -59 up to -50, each paired with an event for a crowd member. Seeing -50 in
  // the table proves that the last change was read from the named peripheral.
  for (std::int16_t rssi = -59; rssi <= -50; ++rssi) {
    central_->set_properties(sensor, advertisement("Sensor", rssi, true));
    central_->send_adapter_event({AdapterEventKind::rssi_update, sensor});
    central_->send_adapter_event({AdapterEventKind::rssi_update, test_address(20)});
  }
  central_->send_adapter_event({AdapterEventKind::rssi_update, test_address(99)});  // unknown
  EXPECT_TRUE(eventually([&] {
    const auto devices = snapshot().devices;
    const auto found = devices.find("00:00:00:00:00:07");
    return found != devices.end() && found->second.rssi == -50;
  }));
  // Unchanged after more than twenty events, so none of them made the watcher list every
  // peripheral.
  EXPECT_EQ(central_->calls(Operation::peripherals), listings);
  // Addresses are written in hexadecimal: 20 ends in 14 and 99 ends in 63.
  EXPECT_FALSE(snapshot().devices.contains("00:00:00:00:00:14"));
  EXPECT_FALSE(snapshot().devices.contains("00:00:00:00:00:63"));
}

TEST_F(ScanTest, TheWatcherRestartsTheScanPeriodically) {
  ASSERT_TRUE(start().ok());
  // Three starts are the command's own and two restarts. A restart stops discovery before starting
  // it again, hence at least two stops.
  EXPECT_TRUE(eventually([&] { return central_->calls(Operation::start_scan) >= 3; }));
  EXPECT_GE(central_->calls(Operation::stop_scan), 2);
}

TEST_F(ScanTest, TheWatcherEndsWithItsEventStream) {
  ASSERT_TRUE(start().ok());
  const auto running = watcher();
  central_->end_adapter_events();
  EXPECT_TRUE(eventually([&] { return running->finished(); }));
}

TEST_F(ScanTest, StoppingStopsTheWatcherButKeepsTheTable) {
  add_sensor(1, "Band", -70);
  ASSERT_TRUE(start().ok());
  const auto running = watcher();
  // The stronger signal arrives after the start's listing, so -30 in the table below shows that
  // stopping does not throw away the newest reading.
  central_->add_peripheral(test_address(1), advertisement("Band", -30, true));
  EXPECT_EQ(run(stop_scan(services())).value(), true);
  EXPECT_FALSE(central_->scanning());
  EXPECT_TRUE(eventually([&] { return running->finished(); }));
  // The handle is dropped from the runtime as well as its task being stopped, so a later start
  // finds no old watcher to replace.
  EXPECT_FALSE(watcher());
  const auto devices = run(get_devices(services()));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].rssi, -30);  // refreshed on the way
}

TEST_F(ScanTest, StoppingWhenNotScanningStillAsksTheStack) {
  EXPECT_EQ(run(stop_scan(services())).value(), true);
  EXPECT_EQ(central_->calls(Operation::stop_scan), 1);
}

TEST_F(ScanTest, AFailedStopLeavesTheWatcherRunning) {
  ASSERT_TRUE(start().ok());
  central_->fail(Operation::stop_scan, "refused");
  // The stack is asked before the watcher is touched, so a refusal leaves the scan and its watcher
  // as they were.
  EXPECT_EQ(run(stop_scan(services())).error().message, "停止扫描失败: refused");
  ASSERT_TRUE(watcher());
  EXPECT_FALSE(watcher()->finished());

  central_->set_adapters({});
  // A new SharedBleRuntime has no earlier command behind it, so this stop has to look for an
  // adapter and finds none.
  EXPECT_EQ(
      BleTest::run(stop_scan(BleServices{workers_.executor(), std::make_shared<SharedBleRuntime>(),
                                         central_, tray_, events_, timings_}))
          .error()
          .message,
      "未找到蓝牙适配器");
}

TEST(ScanEventTest, HintsAndRelevanceFollowTheEventKind) {
  AdapterEvent service_data{AdapterEventKind::service_data_advertisement, test_address(1)};
  service_data.service_data[Uuid::from_short(0xFEE0)] = {1};
  AdapterEvent services_list{AdapterEventKind::services_advertisement, test_address(1)};
  // The heart rate service stands second, so the whole list has to be searched and not just its
  // first entry.
  services_list.services = {Uuid::from_short(0x180F), gatt::heart_rate_service};
  EXPECT_FALSE(hints_heart_rate(service_data));
  EXPECT_FALSE(is_relevant(service_data));
  EXPECT_TRUE(hints_heart_rate(services_list));
  EXPECT_TRUE(is_relevant(services_list));
  // Present but empty data still counts: the service being named is the hint, not its bytes.
  service_data.service_data[gatt::heart_rate_service] = {};
  EXPECT_TRUE(hints_heart_rate(service_data));

  // These kinds carry no service list to judge by, so they are relevant without a hint and the
  // peripheral itself has to be read.
  for (const auto kind : {AdapterEventKind::discovered, AdapterEventKind::updated,
                          AdapterEventKind::services_modified, AdapterEventKind::rssi_update}) {
    EXPECT_TRUE(is_relevant({kind, test_address(1)}));
  }
  for (const auto kind : {AdapterEventKind::connected, AdapterEventKind::disconnected,
                          AdapterEventKind::manufacturer_data_advertisement}) {
    EXPECT_FALSE(is_relevant({kind, test_address(1)}));
  }
}

}  // namespace
}  // namespace vantrel::ble
