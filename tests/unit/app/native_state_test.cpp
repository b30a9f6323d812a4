// What a page that loads while the application runs is told, asked through the real start-up
// with a fake shell and a fake central.

#include <gtest/gtest.h>

#include <future>

#include "app/startup.hpp"
#include "fakes/fake_central.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/task_runner.hpp"
#include "package/window_config.hpp"

namespace vantrel::app {
namespace {

// The pages know this address as 00:00:00:00:00:01, which is the text the requests send and the
// states report.
const auto sensor = testing::test_address(1);

// A shell whose loop plays the user's session through the pages' requests, asking for the native
// state at each moment the test names.
class SessionShell : public testing::FakeShell {
public:
  using Step = std::function<void(SessionShell&)>;
  // The steps run once each, in the given order, from inside run().
  explicit SessionShell(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Steps run while run_application is still on the stack, so they meet a fully started
  // application. If the base run fails, its status is returned and no step runs.
  int run() override {
    if (const int status = FakeShell::run(); status != 0) return status;
    for (const auto& step : steps_) step(*this);
    return 0;
  }

  // Sends a request as the main window's own page and blocks until the answer arrives, which may
  // come from another thread. An answer that takes longer than five seconds becomes an error, so a
  // lost reply fails the test and does not hang it.
  Result<Json> ask(const std::string& command, const Json& args = Json::object()) {
    // Shared with the reply handler, because an answer that comes after the timeout must still
    // find a live promise.
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    const Json request{{"kind", "invoke"}, {"command", command}, {"args", args}};
    page_message_handler(shell::PageMessage{"main", true, request.dump()},
                         [answer](Result<Json> result) { answer->set_value(std::move(result)); });
    if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      return Error{command + " did not answer"};
    }
    return future.get();
  }

  // Filled by the steps and compared after the session, when a failed comparison can no longer cut
  // a step short.
  std::vector<Json> states;

private:
  std::vector<Step> steps_;
};

// Gives a null value when the request fails, so the step can go on; the failure itself is already
// reported here.
Json state_of(SessionShell& shell) {
  auto state = shell.ask("get_native_state");
  EXPECT_TRUE(state.ok()) << state.error().message;
  return state.ok() ? *state : Json();
}

// Runs the application's whole session on the shell, its diagnostics kept off the test's output;
// answers the exit status.
int run_session(SessionShell& shell, std::shared_ptr<testing::FakeCentral> central) {
  ::testing::internal::CaptureStderr();
  const shell::AppConfig config{.windows = {package::main_window_spec()}};
  const int status = run_application(shell, config, std::move(central));
  ::testing::internal::GetCapturedStderr();
  return status;
}

TEST(NativeState, FollowsTheSessionTheLinkTheSampleAndBothDisplays) {
  auto central = std::make_shared<testing::FakeCentral>();
  central->add_peripheral(sensor, testing::advertisement("Strap", -60, true));
  central->set_characteristics(sensor, {{ble::gatt::heart_rate_service,
                                         ble::gatt::heart_rate_measurement, 0x10,
                                         ble::characteristic_property::notify}});
  SessionShell shell{{
      [](SessionShell& s) {
        // The adapter's state is reported on its own schedule, so asking before this event could
        // still miss it.
        ASSERT_TRUE(testing::eventually(
            [&] { return !s.events.payloads_of("ble://adapter-state").empty(); }));
        s.states.push_back(state_of(s));
      },
      [&central](SessionShell& s) {
        ASSERT_TRUE(s.ask("connect_device", {{"deviceId", "00:00:00:00:00:01"}}).ok());
        // In a heart rate measurement a first byte of 0x00 says that the rate follows as a single
        // byte, so these two bytes mean 72 beats per minute.
        central->notify(sensor, ble::gatt::heart_rate_measurement, {0x00, 72});
        // Waits for the sample to reach the pages' events; otherwise the state asked for below
        // might not contain it yet.
        ASSERT_TRUE(testing::eventually([&] { return !s.events.payloads_of("ble://heart-rate").empty(); }));
        // Both displays are switched away from their starting values, tray true to false and card
        // false to true, so a state that merely repeats the defaults would fail.
        ASSERT_TRUE(s.ask("set_heart_rate_tray_visible", {{"visible", false}}).ok());
        ASSERT_TRUE(s.ask("set_floating_window_visible", {{"visible", true}}).ok());
        s.states.push_back(state_of(s));
      },
      [](SessionShell& s) {
        ASSERT_TRUE(s.ask("disconnect_device").ok());
        s.states.push_back(state_of(s));
      },
  }};
  EXPECT_EQ(run_session(shell, central), 0);
  // A failed ASSERT inside a step leaves only that step and the later ones still run, so the count
  // must be checked before the states are read by index.
  ASSERT_EQ(shell.states.size(), 3u);

  // Before any connection the field is null. After a disconnect it is an object with the state
  // Disconnected and a null device_id, so a page can tell the two apart.
  EXPECT_EQ(shell.states[0], Json::parse(R"({"connection":null,"tray_visible":true,)"
                                         R"("tray_host":true,"floating_visible":false,)"
                                         R"("latest_sample":null,"adapter_error":null,)"
                                         R"("adapter_state":"on"})"));

  const auto& live = shell.states[1];
  EXPECT_EQ(live["connection"], Json::parse(R"({"state":"Subscribed","device_id":)"
                                            R"("00:00:00:00:00:01","message":)"
                                            R"("已订阅 Heart Rate Measurement"})"));
  EXPECT_EQ(live["tray_visible"], false);
  EXPECT_EQ(live["floating_visible"], true);
  EXPECT_EQ(live["latest_sample"]["bpm"], 72);
  EXPECT_EQ(live["latest_sample"]["device_id"], "00:00:00:00:00:01");
  // The keys in the order the pages read them.
  std::vector<std::string> keys;
  for (const auto& [key, value] : live.items()) keys.push_back(key);
  // This order is not alphabetical, so it holds only while the JSON type keeps keys in the order
  // they were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"connection", "tray_visible", "tray_host",
                                            "floating_visible", "latest_sample",
                                            "adapter_error", "adapter_state"}));

  EXPECT_EQ(shell.states[2]["connection"],
            Json::parse(R"({"state":"Disconnected","device_id":null,"message":"用户手动断开"})"));
  // The sample of 72 must not outlive its connection, or a page loaded later would show an old
  // rate as current.
  EXPECT_EQ(shell.states[2]["latest_sample"], nullptr);
}

TEST(NativeState, ACardTheUserClosedIsNotVisible) {
  SessionShell shell{{
      [](SessionShell& s) {
        ASSERT_TRUE(s.ask("set_floating_window_visible", {{"visible", true}}).ok());
        // Closes the window directly, as the user would, and not through the visibility command,
        // so the state has to follow the window and not the last request.
        s.close_window("floating");
        s.states.push_back(state_of(s));
      },
  }};
  EXPECT_EQ(run_session(shell, std::make_shared<testing::FakeCentral>()), 0);
  ASSERT_EQ(shell.states.size(), 1u);
  EXPECT_EQ(shell.states[0]["floating_visible"], false);
}

TEST(NativeState, TellsAPageThatLoadsAfterTheAdapterFailedWhy) {
  auto central = std::make_shared<testing::FakeCentral>();
  // No adapter at all: the session must still start and end with 0, and report the cause in its
  // state.
  central->set_adapters({});
  SessionShell shell{{
      [](SessionShell& s) {
        // The error and the adapter state arrive as separate events, and the answer below needs
        // both, so each is waited for.
        ASSERT_TRUE(testing::eventually([&] { return !s.events.payloads_of("ble://error").empty(); }));
        ASSERT_TRUE(testing::eventually(
            [&] { return !s.events.payloads_of("ble://adapter-state").empty(); }));
        s.states.push_back(state_of(s));
      },
  }};
  EXPECT_EQ(run_session(shell, central), 0);
  ASSERT_EQ(shell.states.size(), 1u);
  EXPECT_EQ(shell.states[0]["adapter_error"], "未找到蓝牙适配器");
  EXPECT_EQ(shell.states[0]["adapter_state"], "none");
  EXPECT_EQ(shell.states[0]["connection"], nullptr);
}

}  // namespace
}  // namespace vantrel::app
