// The Bluetooth commands through the real BlueZ central against the simulated BlueZ, with
// the program's own waits: scanning, linking, live values, reads, and links that end.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "async/worker_threads.hpp"
#include "ble/bluetooth_commands.hpp"
#include "core/json.hpp"
#include "fakes/recording_event_sink.hpp"
#include "fakes/recording_tray.hpp"
#include "fakes/task_runner.hpp"
#include "platform/linux/bluez/bluez_central.hpp"
#include "simulated_bluez.hpp"

namespace vantrel::testing {
namespace {

using namespace std::chrono_literals;

// These strings serve both sides: the commands take them as deviceId, and the simulator's
// controls, such as drop_link(), take them as the device to act on.
const std::string strap_id = "C0:00:00:00:00:01";
const std::string nameless_id = "C0:00:00:00:00:02";
const std::string indicating_id = "C0:00:00:00:00:05";

// Runs the commands as the program would, with worker threads, a shared runtime and a real
// central; the tray and the event sink are recorders that the tests read back.
class BluetoothCommandsOverBluez : public ::testing::Test {
protected:
  explicit BluetoothCommandsOverBluez(std::string config = "commands.json")
      : bluez_(config) {}

  void SetUp() override { workers_.start(); }

  // The scan watcher and the link task wait on the central's streams, so they hold the central;
  // they are stopped here, while the runtime still runs, so that none outlives it.
  void TearDown() override {
    // The handles are copied out under the runtime's lock and the lock is released before a task
    // is stopped, so a task that needs it on its way out can still take it.
    const auto tasks = run_to_end(workers_.executor(), running_tasks(*runtime_));
    for (const auto& task : tasks) task.stop();
    EXPECT_TRUE(eventually([&] {
      return std::all_of(tasks.begin(), tasks.end(), [](const auto& task) { return task.finished(); });
    }));
  }

  static asio::awaitable<std::vector<async::TaskHandle>> running_tasks(
      ble::SharedBleRuntime& runtime) {
    const auto state = co_await runtime.lock();
    std::vector<async::TaskHandle> tasks;
    // Either task may be absent, for instance when a test never scanned or never subscribed.
    if (state->scan_task) tasks.push_back(*state->scan_task);
    if (state->notification_task) tasks.push_back(*state->notification_task);
    co_return tasks;
  }

  // Built anew for each call, but around the same shared runtime and central, so that one command
  // sees what an earlier one left behind.
  ble::BleServices services() {
    return {workers_.executor(), runtime_, central_, tray_, events_, {}};
  }

  // Calls the command by name and blocks until its handler answers, for at most 30 seconds. A name
  // that matches no command is never answered and ends in the same "no answer" error. The promise
  // is shared with the callback, so an answer that comes after the wait was given up still finds
  // it alive.
  Result<Json> invoke(std::string_view name, Json args = Json::object()) {
    auto answered = std::make_shared<std::promise<Result<Json>>>();
    auto answer = answered->get_future();
    for (const auto& command : ble::bluetooth_commands(services())) {
      if (command.name == name) {
        command.handler(args, [answered](Result<Json> result) {
          answered->set_value(std::move(result));
        });
      }
    }
    if (answer.wait_for(30s) != std::future_status::ready) throw std::runtime_error("no answer");
    return answer.get();
  }

  // Throws on a refusal, which ends the test with the command's name and message. Tests that
  // expect a refusal use invoke() instead.
  Json expect_answer(std::string_view name, Json args = Json::object()) {
    auto result = invoke(name, std::move(args));
    if (!result) throw std::runtime_error(std::string(name) + ": " + result.error().message);
    return result.value();
  }

  std::vector<Json> events_named(const char* name) const {
    std::vector<Json> found;
    for (const auto& payload : events_.payloads_of(name)) found.push_back(parse_or_discarded(payload));
    return found;
  }

  // Without a device the key is still there with a null value; leaving it out would make the
  // comparison with the announced status fail.
  static Json status(const char* state, std::optional<std::string> device, const char* message) {
    return Json{{"state", state},
                {"device_id", device ? Json(*device) : Json(nullptr)},
                {"message", message}};
  }

  // Searches the statuses announced since the test began, not just the last, so a status that was
  // soon followed by another is still found. One announced before the call counts as well.
  bool status_arrives(const Json& wanted, std::chrono::milliseconds limit = 5s) {
    return eventually([&] {
      const auto statuses = events_named("ble://connection-state");
      return std::find(statuses.begin(), statuses.end(), wanted) != statuses.end();
    }, limit);
  }

  // Looks at the latest sample alone, so earlier values do not matter. The check for emptiness
  // must come first, as back() needs an element.
  bool samples_arrive(std::uint16_t bpm) {
    return eventually([&] {
      const auto samples = events_named("ble://heart-rate");
      return !samples.empty() && samples.back()["bpm"] == bpm;
    }, 5s);
  }

  // Whether the adapter's states told so far are these, in order, within a while.
  bool told(const std::vector<Json>& states) const {
    // The whole list must be equal: after "on" and "off", told({"on"}) no longer holds. A repeated
    // state therefore shows up as a failure.
    return eventually([&] { return events_named("ble://adapter-state") == states; });
  }

  // The scan comes first because the central has to have discovered the peripheral before it can
  // be linked.
  void connect(const std::string& id) {
    expect_answer("start_scan");
    expect_answer("connect_device", {{"deviceId", id}});
  }

  // First, so that it is destroyed last: the bus and the simulator stay up until the workers and
  // the central are gone.
  SimulatedBluez bluez_;
  RecordingTray tray_;
  RecordingEventSink events_;
  std::shared_ptr<ble::SharedBleRuntime> runtime_ = std::make_shared<ble::SharedBleRuntime>();
  std::shared_ptr<platform::BluezCentral> central_ = std::make_shared<platform::BluezCentral>();
  // Last, so that every task is gone before what it uses.
  async::WorkerThreads workers_{2};
};

TEST_F(BluetoothCommandsOverBluez, StartScanListsHeartRatePeripheralsMergedByNameStrongestFirst) {
  const auto devices = expect_answer("start_scan");
  // Asserted before the indexing below, since reading a const Json array past its end is
  // undefined.
  ASSERT_EQ(devices.size(), 3u) << devices.dump();
  EXPECT_EQ(devices[0]["id"], strap_id);
  EXPECT_EQ(devices[0]["name"], "Chest Strap");
  EXPECT_EQ(devices[1]["id"], nameless_id);
  EXPECT_TRUE(devices[1]["name"].is_null());
  EXPECT_TRUE(devices[1]["has_heart_rate_service"]);
  EXPECT_EQ(devices[2]["name"], "Indicating Band");
  for (const auto& device : devices) EXPECT_FALSE(device["is_connected"]);
  // Each listed device was announced once, with the same content and in the same order as in the
  // command's answer.
  EXPECT_EQ(events_named("ble://device-found"), std::vector<Json>(devices.begin(), devices.end()));
  EXPECT_EQ(events_named("ble://connection-state").front(),
            status("Scanning", std::nullopt, "正在扫描 Heart Rate Service"));
  EXPECT_EQ(expect_answer("stop_scan"), Json(true));
  // Stopping the scan does not empty the list of devices.
  EXPECT_EQ(expect_answer("get_devices").size(), 3u);
}

TEST_F(BluetoothCommandsOverBluez, ConnectDeviceAnnouncesEachStepAndLiveValuesFollow) {
  connect(strap_id);
  std::vector<Json> statuses = events_named("ble://connection-state");
  const std::vector<Json> expected{
      status("Scanning", std::nullopt, "正在扫描 Heart Rate Service"),
      status("Connecting", strap_id, "停止扫描"), status("Connecting", strap_id, "建立连接"),
      status("Connecting", strap_id, "发现服务"), status("Connecting", strap_id, "订阅心率"),
      status("Subscribed", strap_id, "已订阅 Heart Rate Measurement")};
  // The announcements are compared as a whole right after connect_device has answered, so the
  // steps must have been told by then, in this order and without repeats.
  EXPECT_EQ(statuses, expected);

  ASSERT_TRUE(samples_arrive(72));
  EXPECT_EQ(events_named("ble://heart-rate").back()["device_id"], strap_id);
  EXPECT_EQ(tray_.calls().back(), "update 72");
  EXPECT_EQ(expect_answer("get_latest_heart_rate")["bpm"], 72);
}

TEST_F(BluetoothCommandsOverBluez, SixteenBitMeasurementsGiveTheirValueAndTheListShowsTheLink) {
  connect(nameless_id);
  // 300 needs sixteen bits: it is 0x012C, and reading just the low byte would give 44.
  EXPECT_TRUE(samples_arrive(300));
  const auto listed = expect_answer("get_devices");
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](const Json& device) {
    return device["id"] == nameless_id && device["is_connected"] == true;
  })) << listed.dump();
}

TEST_F(BluetoothCommandsOverBluez, BatteryAndDeviceInformationAreReadFromThePeripheral) {
  connect(strap_id);
  EXPECT_EQ(expect_answer("read_battery", {{"deviceId", strap_id}}),
            (Json{{"device_id", strap_id}, {"level", 86}}));
  const auto info = expect_answer("read_device_info", {{"deviceId", strap_id}});
  // The length is given so that the trailing zero byte is part of the expected text. The bare
  // literal would stop at "Acme", four characters instead of five.
  EXPECT_EQ(info["manufacturer"], std::string("Acme\0", 5));
  // An empty model is told as an empty string, not as null.
  EXPECT_EQ(info["model"], "");
  EXPECT_EQ(info["firmware"], "2.1");
  EXPECT_EQ(info["sensor_location"], "Chest / 胸部");
}

TEST_F(BluetoothCommandsOverBluez, ADroppedLinkIsAnnouncedAsDisconnected) {
  connect(strap_id);
  ASSERT_TRUE(samples_arrive(72));
  bluez_.drop_link(strap_id);
  EXPECT_TRUE(status_arrives(status("Disconnected", strap_id, "设备连接已断开")));
  // Once the link is gone the last value must not linger: the command answers null and the tray is
  // reset.
  EXPECT_TRUE(expect_answer("get_latest_heart_rate").is_null());
  EXPECT_EQ(tray_.calls().back(), "reset");
}

TEST_F(BluetoothCommandsOverBluez, NotificationsEndedByThePeripheralAreAnnouncedAsAnEndedStream) {
  connect(strap_id);
  ASSERT_TRUE(samples_arrive(72));
  bluez_.end_notifications(strap_id);
  // The state is the same as for a dropped link; the message is what tells the two apart.
  EXPECT_TRUE(status_arrives(status("Disconnected", strap_id, "心率通知流已结束")));
}

TEST_F(BluetoothCommandsOverBluez, AnIndicateOnlyMeasurementCannotBeSubscribed) {
  // The scan does list this band, as its name among the devices of the first test shows, so the
  // refusal comes at connecting and not for want of the peripheral.
  expect_answer("start_scan");
  const auto refused = invoke("connect_device", {{"deviceId", indicating_id}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "未找到 Heart Rate Measurement 通知特征 0x2A37");
}

TEST_F(BluetoothCommandsOverBluez, ManualDisconnectionHasNoDeviceId) {
  connect(strap_id);
  EXPECT_EQ(expect_answer("disconnect_device"), status("Disconnected", std::nullopt, "用户手动断开"));
  // Polled, because the list may show the end of the link a little after the command has answered.
  EXPECT_TRUE(eventually([&] {
    return expect_answer("get_devices")[0]["is_connected"] == false;
  }));
}

TEST_F(BluetoothCommandsOverBluez, MissingBluetoothdIsReportedWithBluezsWords) {
  bluez_.leave_bus();
  ble::spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return !events_.payloads_of("ble://error").empty(); }));
  const auto error = events_named("ble://error").front().get<std::string>();
  EXPECT_TRUE(error.starts_with("读取蓝牙适配器失败: org.freedesktop.DBus.Error.ServiceUnknown: "))
      << error;
  // The command must fail with the very words that were sent to the page as an event.
  const auto refused = invoke("start_scan");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, error);
  bluez_.return_to_bus();
  EXPECT_EQ(expect_answer("start_scan").size(), 3u);
}

// The dongle pulled out and put back: the commands work again without a restart.
TEST_F(BluetoothCommandsOverBluez, AnAdapterPluggedBackInIsTakenUpAgain) {
  ble::spawn_adapter_initialisation(services());
  ASSERT_TRUE(told({"on"}));
  bluez_.remove_adapter("hci0");
  // Each step waits for its state before the next change, so that two changes in quick succession
  // cannot merge into one.
  ASSERT_TRUE(told({"on", "none"}));
  EXPECT_EQ(invoke("start_scan").error().message, "未找到蓝牙适配器");
  bluez_.add_adapter("hci0", "00:1A:7D:DA:71:10");
  ASSERT_TRUE(told({"on", "none", "on"}));
  EXPECT_EQ(expect_answer("start_scan").size(), 3u);
}

TEST_F(BluetoothCommandsOverBluez, TurningBluetoothOnPowersTheAdapterOrSaysWhyNot) {
  ble::spawn_adapter_initialisation(services());
  ASSERT_TRUE(told({"on"}));
  bluez_.set_powered("hci0", false);
  ASSERT_TRUE(told({"on", "off"}));
  EXPECT_EQ(invoke("start_scan").error().message,
            "启动扫描失败: org.bluez.Error.NotReady: Resource Not Ready");
  EXPECT_EQ(expect_answer("turn_on_bluetooth"), true);
  ASSERT_TRUE(told({"on", "off", "on"}));
  EXPECT_EQ(expect_answer("start_scan").size(), 3u);

  bluez_.set_blocked("hci0", true);
  // Blocking is told in two steps, "off" and then "blocked", so the list grows by two.
  ASSERT_TRUE(told({"on", "off", "on", "off", "blocked"}));
  EXPECT_EQ(invoke("turn_on_bluetooth").error().message, "蓝牙已被系统禁用");
  // Lined up for the next property write, which is how the adapter is powered. Unblocking goes
  // through the simulator's own control and does not use it up, so it meets the command below.
  bluez_.fail_next("Set", "org.bluez.Error.NotAuthorized", "Operation Not Authorized");
  bluez_.set_blocked("hci0", false);
  EXPECT_EQ(invoke("turn_on_bluetooth").error().message, "系统不允许本应用打开蓝牙");
  // The tray hears of changes between on and off: the first "on" and the step from "off" to
  // "blocked" add no call.
  EXPECT_EQ(tray_.calls(), (std::vector<std::string>{"bluetooth off", "bluetooth on",
                                                     "bluetooth off"}));
}

class BluetoothCommandsWithoutAdapter : public BluetoothCommandsOverBluez {
protected:
  BluetoothCommandsWithoutAdapter() : BluetoothCommandsOverBluez("no_adapter.json") {}
};

TEST_F(BluetoothCommandsWithoutAdapter, MissingAdapterIsReported) {
  ble::spawn_adapter_initialisation(services());
  ASSERT_TRUE(eventually([&] { return !events_.payloads_of("ble://error").empty(); }));
  // Comparing the full list also shows that the error is told once.
  EXPECT_EQ(events_named("ble://error"), std::vector<Json>{"未找到蓝牙适配器"});
  EXPECT_EQ(invoke("start_scan").error().message, "未找到蓝牙适配器");
  EXPECT_EQ(expect_answer("get_devices"), Json::array());
}

class BluetoothCommandsInACrowd : public BluetoothCommandsOverBluez {
protected:
  BluetoothCommandsInACrowd() : BluetoothCommandsOverBluez("crowd.json") {}

  // The calls BlueZ has had, but for the scan watcher's restarts of discovery.
  std::map<std::string, std::uint32_t> calls_besides_restarts() {
    // Works on a copy of the counts; erasing a method that was never called does nothing.
    auto counts = bluez_.call_counts();
    for (const auto* restart : {"StopDiscovery", "SetDiscoveryFilter", "StartDiscovery"}) {
      counts.erase(restart);
    }
    return counts;
  }
};

TEST_F(BluetoothCommandsInACrowd, OnlyTheSensorIsListedAndTheAdvertisersCostNoCalls) {
  const auto devices = expect_answer("start_scan");
  ASSERT_EQ(devices.size(), 1u) << devices.dump();
  EXPECT_EQ(devices[0]["name"], "Chest Strap");
  // The baseline is taken after start_scan has answered, so the calls needed to find the sensor
  // are already in it.
  const auto listed = calls_besides_restarts();
  // Every advertiser's signal changes each second while the page asks for the list.
  for (int second = 0; second < 3; ++second) {
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(expect_answer("get_devices").size(), 1u);
  }
  // Equal maps mean that no method was called more often and no new one was called, so the list is
  // answered from what the central already holds.
  EXPECT_EQ(calls_besides_restarts(), listed);
}

}  // namespace
}  // namespace vantrel::testing
