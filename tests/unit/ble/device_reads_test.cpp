/*
 * Checks reads made over an existing link: battery level, device information and the latest heart
 * rate. The first two fetch characteristics from the linked peripheral through the scripted
 * central_, while the heart rate comes from the sample stored in the runtime. The battery read
 * reports its failures, whereas device information replaces a missing or failing field with an
 * empty or unknown text and still succeeds. Without a link both reads fail and the heart rate is
 * simply absent.
 */
#include "ble/device_reads.hpp"

#include <gtest/gtest.h>

#include "async/task.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

// Starts each test with a linked sensor whose five values are readable; a test then overrides just
// the ones it is about.
class DeviceReadsTest : public BleTest {
protected:
  DeviceReadsTest() {
    // Must come first, because link and set below both work on sensor_.
    sensor_ = add_sensor(1);
    link(sensor_);
    set(sensor_handle::battery, Bytes{87});
    set(sensor_handle::manufacturer, Bytes{'A', 'c', 'm', 'e'});
    set(sensor_handle::model, Bytes{'H', '1', '0'});
    set(sensor_handle::firmware, Bytes{'5', '.', '1'});
    set(sensor_handle::location, Bytes{1});
  }

  // Taking a Result lets the same helper script either the bytes of a read or its failure.
  void set(std::uint16_t handle, Result<Bytes> value) {
    central_->set_read_result(sensor_, handle, std::move(value));
  }

  Result<BatteryReading> battery(const std::string& id = sensor_id) {
    return run(read_battery(services(), id));
  }
  Result<DeviceInfo> info(const std::string& id = sensor_id) {
    return run(read_device_info(services(), id));
  }

  DeviceAddress sensor_;
};

// The level is the first byte unchanged: 200 is not limited to 100, the second byte is ignored,
// and an empty value gives 0 and not an error.
TEST_F(DeviceReadsTest, ReadsTheBatteryLevelAsIs) {
  EXPECT_EQ(battery().value(), (BatteryReading{sensor_id, 87}));
  set(sensor_handle::battery, Bytes{200, 1});
  EXPECT_EQ(battery()->level, 200);
  set(sensor_handle::battery, Bytes{});
  EXPECT_EQ(battery()->level, 0);
}

// The id is not looked up or matched against the link. It is copied into the answer, so "x" still
// returns the linked sensor's 87.
TEST_F(DeviceReadsTest, LabelsTheAnswerWithTheGivenIdWhateverIsLinked) {
  EXPECT_EQ(battery("x").value(), (BatteryReading{"x", 87}));
  EXPECT_EQ(info("x")->device_id, "x");
}

TEST_F(DeviceReadsTest, BatteryFailuresSayWhatIsMissing) {
  set(sensor_handle::battery, Error{"att error 0x0e"});
  EXPECT_EQ(battery().error().message, "读取电量失败: att error 0x0e");

  // The characteristic is present here but offers notify without read, which must give the same
  // message as having no such characteristic at all. The read error set above does not come out,
  // since the property is checked before reading.
  central_->set_characteristics(
      sensor_, {{Uuid::from_short(0x180F), gatt::battery_level, sensor_handle::battery,
                 characteristic_property::notify}});
  EXPECT_EQ(battery().error().message, "设备未提供 Battery Level 0x2A19");
  central_->set_characteristics(sensor_, {});
  EXPECT_EQ(battery().error().message, "设备未提供 Battery Level 0x2A19");
}

TEST_F(DeviceReadsTest, ReadsTheDeviceInformationInFull) {
  EXPECT_EQ(info().value(), (DeviceInfo{sensor_id, "Acme", "H10", "Chest / 胸部", "5.1"}));
  // One read each for manufacturer, model, firmware and location; the battery is not among them.
  EXPECT_EQ(central_->calls(Operation::read), 4);
}

TEST_F(DeviceReadsTest, TakesTextValuesExactlyAsSentOrNotAtAll) {
  set(sensor_handle::manufacturer, Bytes{'A', 'c', 'm', 'e', 0x00});
  set(sensor_handle::model, Bytes{'H', 0xFF, '1'});
  const auto read = info();
  // The explicit length keeps the trailing zero byte, where a plain string literal would end at
  // it. The model holds 0xFF, which cannot occur in UTF-8, so the whole field becomes empty
  // instead of being cut to "H".
  EXPECT_EQ(read->manufacturer, std::string("Acme\0", 5));
  EXPECT_EQ(read->model, "");
  EXPECT_EQ(read->firmware, "5.1");
  EXPECT_EQ(read->sensor_location, "Chest / 胸部");
}

TEST_F(DeviceReadsTest, MissingOrFailingValuesNeverFailTheCommand) {
  set(sensor_handle::firmware, Error{"read not permitted"});
  set(sensor_handle::location, Bytes{});
  // Four kinds of gap in one answer: the manufacturer is not listed, the model cannot be read, the
  // firmware read fails and the location is empty. None of them may spoil the others or the
  // command.
  central_->set_characteristics(sensor_, {{Uuid::from_short(0x180A), gatt::firmware_revision,
                                           sensor_handle::firmware, characteristic_property::read},
                                          {gatt::heart_rate_service, gatt::body_sensor_location,
                                           sensor_handle::location, characteristic_property::read},
                                          // present but not readable
                                          {Uuid::from_short(0x180A), gatt::model_number,
                                           sensor_handle::model, characteristic_property::notify}});
  EXPECT_EQ(info().value(), (DeviceInfo{sensor_id, "", "", "Unknown / 未知", ""}));

  central_->set_characteristics(sensor_, {});
  EXPECT_EQ(info()->sensor_location, "Unknown / 未知");
  central_->fail(Operation::characteristics, "not discovered");
  EXPECT_EQ(info().value(), (DeviceInfo{sensor_id, "", "", "Unknown / 未知", ""}));
}

TEST_F(DeviceReadsTest, BodySensorLocationFollowsItsFirstByte) {
  for (const auto& [value, text] : std::vector<std::pair<Bytes, std::string>>{
           {{6, 9}, "Foot / 脚"}, {{7}, "Unknown / 未知"}, {{0}, "Other / 其他"}}) {
    set(sensor_handle::location, value);
    EXPECT_EQ(info()->sensor_location, text);
  }
}

TEST_F(DeviceReadsTest, LatestHeartRateFollowsTheLink) {
  EXPECT_EQ(run(get_latest_heart_rate(services())), std::nullopt);
  central_->notify(sensor_, gatt::heart_rate_measurement, {0x00, 0x48});
  // The notification is handled by the link's own task, so the sample appears some time after
  // notify returns and has to be waited for.
  ASSERT_TRUE(eventually([&] { return run(get_latest_heart_rate(services())).has_value(); }));
  EXPECT_EQ(run(get_latest_heart_rate(services()))->bpm, 72);
}

TEST_F(DeviceReadsTest, ASlowReadDoesNotHoldUpTheLatestHeartRate) {
  central_->notify(sensor_, gatt::heart_rate_measurement, {0x00, 0x48});
  ASSERT_TRUE(eventually([&] { return snapshot().latest_sample.has_value(); }));
  central_->hold(Operation::read);
  // The services are passed as a parameter because a coroutine keeps its parameters in its own
  // frame. A capture would live in the temporary lambda object, which is gone before the coroutine
  // ends.
  const auto reading =
      async::spawn_task(workers_.executor(), [](BleServices services) -> asio::awaitable<void> {
        (void)co_await read_battery(services, "x");
      }(services()));
  // Waiting until the read is really held makes the next check meaningful; otherwise it could run
  // before the read has started.
  ASSERT_TRUE(eventually([&] { return central_->waiting(Operation::read) == 1; }));

  // The battery read is stuck inside the stack; the runtime must still answer.
  EXPECT_EQ(run(get_latest_heart_rate(services()))->bpm, 72);
  // Lets the held read complete, so that the spawned task is over before the fixture is torn down.
  central_->release(Operation::read);
  EXPECT_TRUE(eventually([&] { return reading.finished(); }));
}

// Leaves out the link that DeviceReadsTest sets up, so the runtime has no connected peripheral.
class NoLinkReadsTest : public BleTest {};

TEST_F(NoLinkReadsTest, ReadsNeedALink) {
  EXPECT_EQ(run(read_battery(services(), "x")).error().message, "尚未连接设备");
  EXPECT_EQ(run(read_device_info(services(), "x")).error().message, "尚未连接设备");
  EXPECT_EQ(run(get_latest_heart_rate(services())), std::nullopt);
}

}  // namespace
}  // namespace vantrel::ble
