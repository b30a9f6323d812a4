/*
 * Drives the bluetooth commands through their handlers, with JSON arguments in and JSON or an
 * error text out. Each call looks the command up by name in a freshly built list, passes a
 * callback and blocks until that callback has answered. The tests then compare the names offered,
 * the argument errors, the exact JSON of the records and the plain failure texts.
 */
#include "ble/bluetooth_commands.hpp"

#include <gtest/gtest.h>

#include <future>

#include "core/command_names.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

class BluetoothCommandsTest : public BleTest {
protected:
  // Invokes the named command as the dispatcher would and waits for its one answer.
  Result<Json> invoke(std::string_view name, const Json& args = Json::object()) {
    // Promise and counter are shared with the callback, which may still be called after the wait
    // below has given up and this frame is gone.
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto answered = answer->get_future();
    auto calls = std::make_shared<std::atomic<int>>(0);
    for (const auto& command : bluetooth_commands(services())) {
      if (command.name != name) continue;
      command.handler(args, [answer, calls](Result<Json> result) {
        // Only the first answer is stored, because setting a promise twice throws; later ones are
        // just counted.
        if (++*calls == 1) answer->set_value(std::move(result));
      });
    }
    // A name that no command has ends here too, as "no answer" after five seconds.
    if (answered.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      return Error{"no answer"};
    }
    auto result = answered.get();
    // Gives a second answer a moment to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(*calls, 1) << "answered more than once";
    return result;
  }
};

TEST_F(BluetoothCommandsTest, OffersTheBluetoothCommands) {
  std::vector<std::string_view> names;
  for (const auto& command : bluetooth_commands(services())) names.push_back(command.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"start_scan", "get_devices", "stop_scan",
                                                  "connect_device", "disconnect_device",
                                                  "read_battery", "read_device_info",
                                                  "get_latest_heart_rate", "turn_on_bluetooth"}));
}

TEST_F(BluetoothCommandsTest, RefusesAMissingOrMistypedDeviceIdBeforeAnythingRuns) {
  for (const std::string name : {"connect_device", "read_battery", "read_device_info"}) {
    const auto prefix = "invalid args `deviceId` for command `" + name + "`: ";
    // A valid id under the key `device_id` is still refused: the argument's name is `deviceId`,
    // although the records that come back spell it `device_id`.
    EXPECT_EQ(invoke(name, {{"device_id", "00:00:00:00:00:01"}}).error().message,
              prefix + "missing required key deviceId");
    EXPECT_EQ(invoke(name, {{"deviceId", 7}}).error().message,
              prefix + "invalid type: number, expected a string");
  }
  EXPECT_TRUE(events_.events().empty());
  // No adapter query was made, so the refusal came before the command's own work.
  EXPECT_EQ(central_->calls(Operation::adapters), 0);
}

TEST_F(BluetoothCommandsTest, AnswersWithTheRecordsAsJson) {
  add_sensor(1, "Band", -50);
  // Before any sample has come in the answer is a JSON null, not an error.
  EXPECT_EQ(invoke(command_name::get_latest_heart_rate).value(), Json(nullptr));
  const auto found = invoke(command_name::start_scan).value();
  ASSERT_TRUE(found.is_array());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["id"], "00:00:00:00:00:01");
  EXPECT_EQ(invoke(command_name::get_devices).value()[0]["id"], found[0]["id"]);
  EXPECT_EQ(invoke(command_name::stop_scan).value(), Json(true));

  // The extra key shows that unknown arguments are tolerated.
  const Json args{{"deviceId", "00:00:00:00:00:01"}, {"ignored", 1}};
  EXPECT_EQ(
      compact(invoke(command_name::connect_device, args).value()),
      R"({"state":"Subscribed","device_id":"00:00:00:00:00:01","message":"已订阅 Heart Rate Measurement"})");
  central_->set_read_result(test_address(1), sensor_handle::battery, Bytes{55});
  EXPECT_EQ(compact(invoke(command_name::read_battery, args).value()),
            R"({"device_id":"00:00:00:00:00:01","level":55})");
  EXPECT_EQ(invoke(command_name::read_device_info, args).value()["sensor_location"],
            "Unknown / 未知");
  EXPECT_EQ(compact(invoke(command_name::disconnect_device).value()),
            R"({"state":"Disconnected","device_id":null,"message":"用户手动断开"})");
}

TEST_F(BluetoothCommandsTest, AnswersAFailureWithItsBareText) {
  // With no link up, even an id that fits no device gets the "not connected" text.
  EXPECT_EQ(invoke(command_name::read_battery, {{"deviceId", "x"}}).error().message,
            "尚未连接设备");
  central_->set_adapters({});
  EXPECT_EQ(invoke(command_name::start_scan).error().message, "未找到蓝牙适配器");
  // Listing needs no adapter: it answers an empty array where scanning fails.
  EXPECT_EQ(invoke(command_name::get_devices).value(), Json::array());
}

}  // namespace
}  // namespace vantrel::ble
