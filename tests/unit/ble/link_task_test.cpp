/*
 * Checks the task that serves a link: it turns notifications into samples and ends the link when
 * the stream closes, the adapter reports a disconnection or the periodic check finds the
 * peripheral down. A sample goes to the tray, then the runtime, then the pages, and waiting for
 * the last of these makes the earlier ones ready to inspect. At the end the peripheral is let go
 * first, then the runtime is cleared, then the status is announced. Both a newer link and a
 * stopped task must leave the runtime's record untouched.
 */
#include "ble/link_task.hpp"

#include <gtest/gtest.h>

#include "async/task.hpp"
#include "ble/device_reads.hpp"
#include "ble/link_commands.hpp"
#include "ble/wall_clock.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

// The status the task announces when it ends a link by itself. Unlike a manual disconnect, it
// carries the device id.
ConnectionStatus ended(const char* reason) {
  return {connection_state::disconnected, sensor_id, reason};
}

class LinkTaskTest : public BleTest {
protected:
  // The task handle is copied while the link is up, because ending the link removes it from the
  // runtime.
  LinkTaskTest() {
    sensor_ = add_sensor(1);
    link(sensor_);
    task_ = snapshot().notification_task;
  }

  void measure(Bytes value, const Uuid& characteristic = gatt::heart_rate_measurement) {
    central_->notify(sensor_, characteristic, std::move(value));
  }

  // Looks at one snapshot, so all four fields are judged at the same moment and a half-cleared
  // link does not count.
  bool link_cleared() {
    const auto state = snapshot();
    return !state.connected_device_id && !state.connected_peripheral && !state.notification_task &&
           !state.latest_sample;
  }

  // Empty before the first announcement, which lets eventually compare it with an expected status
  // without a separate check.
  std::optional<ConnectionStatus> last_status() const {
    const auto all = statuses();
    return all.empty() ? std::nullopt : std::optional(all.back());
  }

  DeviceAddress sensor_;
  std::optional<async::TaskHandle> task_;
};

TEST_F(LinkTaskTest, PublishesAMeasurementToTheTrayTheRuntimeAndThePagesInThatOrder) {
  const auto before = unix_time_ms();
  // The pages come last, so once their payload is there the tray call and the stored sample can be
  // checked without further waiting.
  measure({0x00, 0x48});
  ASSERT_TRUE(eventually([&] { return !payloads("ble://heart-rate").empty(); }));
  EXPECT_EQ(tray_.calls(), std::vector<std::string>{"update 72"});
  const auto sample = snapshot().latest_sample;
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->bpm, 72);
  EXPECT_EQ(sample->device_id, sensor_id);
  EXPECT_GE(sample->timestamp_ms, before);
  EXPECT_EQ(payloads("ble://heart-rate"), std::vector<std::string>{compact(to_json(*sample))});
}

// The link listeners hear each sample with what came beside its rate, and every status the pages
// hear, in the same order.
TEST_F(LinkTaskTest, TellsTheLinkListenersEachSampleWithItsDetailAndEveryStatus) {
  measure({0x18, 0x48, 0x2C, 0x01, 0x00, 0x04, 0x00, 0x02});  // 72, 300 kJ, RR 1024 and 512
  ASSERT_TRUE(eventually([&] { return !payloads("ble://heart-rate").empty(); }));
  const auto sample = snapshot().latest_sample;
  ASSERT_TRUE(sample);
  // The detail shares the sample's timestamp and device id, which is how a listener can match the
  // two.
  const HeartRateDetail detail{{300, {1024, 512}}, sample->timestamp_ms, sensor_id};
  const Json published = to_json(detail);
  // Intervals arrive in units of 1/1024 s and are published in milliseconds: 1024 * 1000 / 1024 =
  // 1000 and 512 * 1000 / 1024 = 500.
  EXPECT_EQ(published.at("rr_intervals_ms"), Json::parse("[1000.0, 500.0]"));
  EXPECT_EQ(published.at("energy_expended_kj"), 300);
  std::vector<std::string> expected;
  // Linking has already announced its statuses, and they precede the measurement. They are
  // collected before the drop, so the final status can be appended in its proper place.
  for (const auto& status : statuses()) expected.push_back("status " + compact(to_json(status)));
  expected.push_back("measured " + compact(to_json(*sample)) + " " + compact(to_json(detail)));
  central_->drop_link(sensor_);
  // The link is cleared before its end is announced: wait for the announcement itself.
  ASSERT_TRUE(eventually([&] {
    return link_cleared() && last_status()->state == connection_state::disconnected;
  }));
  expected.push_back("status " + compact(to_json(*last_status())));
  EXPECT_EQ(listener_.calls(), expected);
}

TEST_F(LinkTaskTest, PublishesEveryAcceptedValueAndDropsTheRest) {
  measure({0x01, 0x2C, 0x01});                        // 300
  measure({0x01, 0x48});                              // 16-bit flag, one byte
  measure({0x00});                                    // too short
  measure({});                                        // empty
  measure({0x00, 0x50}, gatt::body_sensor_location);  // another characteristic
  // Differs from the measurement characteristic in the last digit alone, so it is refused only if
  // the whole UUID is compared and not just its 16-bit part.
  measure({0x00, 0x50}, Uuid::parse("00002a37-0000-1000-8000-00805f9b34fc").value());
  measure({0x10, 0x48, 0x00, 0x04});  // with RR intervals
  measure({0x00, 0x00});              // zero
  ASSERT_TRUE(eventually([&] { return payloads("ble://heart-rate").size() == 3; }));
  // The third payload may arrive before a wrongly accepted value would show up; the pause gives
  // such an extra one time to appear before counting.
  std::this_thread::sleep_for(timings_.link_check_period);
  EXPECT_EQ(tray_.calls(), (std::vector<std::string>{"update 300", "update 72", "update 0"}));
  EXPECT_EQ(payloads("ble://heart-rate").size(), 3u);
  EXPECT_EQ(snapshot().latest_sample->bpm, 0);
}

TEST_F(LinkTaskTest, NotificationsEndingWhileConnectedDisconnectAndEndTheLink) {
  central_->end_notifications(sensor_);
  ASSERT_TRUE(eventually([&] { return last_status() == ended("心率通知流已结束"); }));
  // Can be checked without waiting, because the disconnect is done before the status is announced.
  EXPECT_FALSE(central_->connected(sensor_));
  EXPECT_TRUE(link_cleared());
  EXPECT_EQ(tray_.calls().back(), "reset");
  EXPECT_TRUE(eventually([&] { return task_->finished(); }));
}

TEST_F(LinkTaskTest, TheAdaptersDisconnectionEventEndsTheLink) {
  // The stack still calls the peripheral connected and notifications stay open: only the
  // event tells, and the peripheral is asked to disconnect.
  central_->send_adapter_event({AdapterEventKind::disconnected, sensor_});
  ASSERT_TRUE(eventually([&] { return last_status() == ended("设备连接已断开"); }));
  EXPECT_EQ(central_->calls(Operation::disconnect), 1);
  EXPECT_TRUE(link_cleared());
}

TEST_F(LinkTaskTest, TheDisconnectionOfAnotherPeripheralIsIgnored) {
  central_->send_adapter_event({AdapterEventKind::disconnected, test_address(2)});
  // A connected event is sent for the linked sensor itself, so both the kind of event and the
  // address have to match before the link ends. The wait spans three check periods, during which
  // the periodic check must also find nothing wrong.
  central_->send_adapter_event({AdapterEventKind::connected, sensor_});
  std::this_thread::sleep_for(3 * timings_.link_check_period);
  EXPECT_EQ(last_status()->state, connection_state::subscribed);
  EXPECT_FALSE(task_->finished());
}

TEST_F(LinkTaskTest, ThePeriodicCheckEndsALinkThatWentDown) {
  central_->set_connected(sensor_, false);
  ASSERT_TRUE(eventually([&] { return last_status() == ended("设备连接已断开"); }));
  EXPECT_TRUE(link_cleared());
  EXPECT_EQ(central_->calls(Operation::disconnect), 0);  // nothing left to take down
}

TEST_F(LinkTaskTest, AFailingCheckCountsAsALostLink) {
  // No disconnect event is sent and the stream stays open, so the failing check alone must end the
  // link. An unanswered question is not retried or taken as still connected.
  central_->fail(Operation::is_connected, "no reply");
  ASSERT_TRUE(eventually([&] { return last_status() == ended("设备连接已断开"); }));
  EXPECT_TRUE(link_cleared());
}

TEST_F(LinkTaskTest, ADroppedLinkLeavesNoLatestSample) {
  measure({0x00, 0x50});
  ASSERT_TRUE(eventually([&] { return snapshot().latest_sample.has_value(); }));
  central_->drop_link(sensor_);
  // Compares the state and not the reason, since either the closed stream or the connection check
  // may notice the drop first.
  ASSERT_TRUE(eventually([&] { return last_status() && last_status()->state == "Disconnected"; }));
  EXPECT_EQ(run(get_latest_heart_rate(services())), std::nullopt);
}

TEST_F(LinkTaskTest, KeepsServingAfterTheAdapterEventStreamEnds) {
  // The end of this stream means that no more events will come, not that the link is gone.
  // Measurements and the periodic check must both go on working, which the two steps below show in
  // turn.
  central_->end_adapter_events();
  std::this_thread::sleep_for(2 * timings_.link_check_period);
  measure({0x00, 0x41});
  ASSERT_TRUE(eventually([&] { return snapshot().latest_sample.has_value(); }));
  EXPECT_EQ(snapshot().latest_sample->bpm, 0x41);
  central_->set_connected(sensor_, false);
  EXPECT_TRUE(eventually([&] { return last_status() == ended("设备连接已断开"); }));
}

TEST_F(LinkTaskTest, ALateEndOfAnOlderLinkDoesNotTearDownTheNewerOne) {
  add_sensor(2);
  link(test_address(2));
  const auto newer = snapshot();
  // The older link's task ends on its own after the newer link was recorded.
  run(end_link(services(), handle(sensor_), sensor_id, "心率通知流已结束"));
  const auto after = snapshot();
  EXPECT_EQ(after.connected_device_id, "00:00:00:00:00:02");
  EXPECT_EQ(after.connected_peripheral, newer.connected_peripheral);
  ASSERT_TRUE(after.notification_task);
  EXPECT_FALSE(after.notification_task->finished());
  EXPECT_EQ(last_status()->state, connection_state::subscribed);
  // A tray reset here would blank the display of the newer link, so the stale end must not reach
  // the tray either.
  EXPECT_EQ(tray_.calls(), std::vector<std::string>{});
  EXPECT_FALSE(central_->connected(sensor_));  // the old peripheral is still let go
}

TEST_F(LinkTaskTest, AStopDuringTheEndOfTheLinkLeavesTheRuntimeAlone) {
  // Freezes the end of the link at its first step, before the runtime is cleared.
  central_->hold(Operation::disconnect);
  central_->end_notifications(sensor_);
  ASSERT_TRUE(eventually([&] { return central_->waiting(Operation::disconnect) == 1; }));
  // Stopping now cancels the task while it waits for the stack. The clearing and the announcement
  // that would have followed do not run, so whoever stopped the task keeps control of the record.
  task_->stop();
  ASSERT_TRUE(eventually([&] { return task_->finished(); }));
  // Released after the task has finished, so a late completion of the disconnect has nothing left
  // to resume.
  central_->release(Operation::disconnect);
  EXPECT_EQ(snapshot().connected_device_id, sensor_id);
  EXPECT_EQ(last_status()->state, connection_state::subscribed);
}

}  // namespace
}  // namespace vantrel::ble
