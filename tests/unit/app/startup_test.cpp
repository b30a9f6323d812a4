#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <map>

#include "app/dispatcher.hpp"
#include "app/page_recovery.hpp"
#include "app/startup.hpp"
#include "core/command_names.hpp"
#include "fakes/fake_central.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/task_runner.hpp"
#include "package/window_config.hpp"

namespace vantrel::app {
namespace {

using ::testing::ElementsAre;

// The packaged configuration without its page files, which only the executable carries.
shell::AppConfig packaged_config() {
  return shell::AppConfig{
      .application_id = "com.vantrel.desktop",
      .product_name = "Vantrel桌面版",
      .windows = {package::main_window_spec()},
      .default_window_icon = package::default_window_icon(),
  };
}

std::string start(testing::FakeShell& shell, int& status) {
  ::testing::internal::CaptureStderr();
  status = run_application(shell, packaged_config(), std::make_shared<testing::FakeCentral>());
  return ::testing::internal::GetCapturedStderr();
}

TEST(StartUp, BuildsTheMainWindowThenTheTrayAndTheHiddenFloatingWindows) {
  testing::FakeShell shell;
  int status = -1;
  start(shell, status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(shell.built_config);
  ASSERT_EQ(shell.built_config->windows.size(), 1u);
  const auto& main = shell.built_config->windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Vantrel桌面版");
  EXPECT_EQ(main.inner_size, (shell::LogicalSize{680, 760}));
  EXPECT_EQ(main.min_inner_size, (shell::LogicalSize{560, 560}));
  EXPECT_FALSE(main.resizable);
  EXPECT_TRUE(main.decorations);
  EXPECT_FALSE(main.transparent);
  EXPECT_FALSE(main.always_on_top);
  ASSERT_TRUE(shell.built_config->default_window_icon);
  EXPECT_EQ(shell.built_config->default_window_icon->pixels.size(), 1024u);

  auto* tray = shell.tray("heart-rate-status");
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->title(), "♥ --");
  EXPECT_EQ(tray->tooltip(), "未连接心率设备");
  EXPECT_EQ(tray->icon(), shell.built_config->default_window_icon);
  ASSERT_EQ(tray->spec().menu.size(), 2u);
  EXPECT_EQ(tray->spec().menu[0].id, "tray-show-main");
  EXPECT_EQ(tray->spec().menu[1].id, "tray-hide-heart-rate");

  ASSERT_NE(shell.window("floating"), nullptr);
  ASSERT_NE(shell.window("floating-settings"), nullptr);
  EXPECT_FALSE(shell.window("floating")->state.visible);
  EXPECT_FALSE(shell.window("floating-settings")->state.visible);
  // The fake's loop ends at once: by then the handlers, whose state lived in the start-up, are
  // dropped again.
  EXPECT_FALSE(shell.menu_handler);
  EXPECT_FALSE(shell.page_message_handler);
}

// Should the application run already, this start hands over to it: a start that shows its
// main window asks the running one to show itself, one in the background leaves it as it is.
TEST(StartUp, AsksARunningInstanceToShowOnlyWhenThisStartShowsItsMainWindow) {
  for (const auto at_start :
       {package::MainWindowAtStart::shown, package::MainWindowAtStart::hidden}) {
    testing::FakeShell shell;
    auto config = packaged_config();
    config.windows = {package::main_window_spec(at_start)};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_application(shell, config, std::make_shared<testing::FakeCentral>()), 0);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shell.built_config);
    EXPECT_EQ(shell.built_config->show_running_instance,
              at_start == package::MainWindowAtStart::shown);
  }
}

TEST(StartUp, AFailedSetupStepEndsTheStart) {
  for (const char* operation : {"create_tray", "build_window"}) {
    testing::FakeShell shell;
    shell.fail(operation, "refused");
    int status = -1;
    start(shell, status);
    EXPECT_NE(status, 0) << operation;
    ASSERT_TRUE(shell.setup_error) << operation;
  }
  testing::FakeShell floating_fails;
  floating_fails.fail("build_window", "no display");
  int status = -1;
  start(floating_fails, status);
  EXPECT_EQ(floating_fails.setup_error->message, "创建悬浮窗失败: no display");
}

TEST(StartUp, AnApplicationThatCannotBeBuiltNeverRuns) {
  testing::FakeShell shell;
  shell.fail("build", "no display");
  int status = -1;
  EXPECT_EQ(start(shell, status), "vantrel-desktop: fatal: no display\n");
  EXPECT_NE(status, 0);
  EXPECT_EQ(shell.window("main"), nullptr);
  EXPECT_EQ(shell.tray("heart-rate-status"), nullptr);
}

// A shell whose loop invokes every command of the table once, without arguments, from the main
// page, and keeps each answer.
class ShellInvokingEveryCommand : public testing::FakeShell {
public:
  int run() override {
    if (const int status = FakeShell::run(); status != 0) return status;
    for (const auto name : command_names) {
      auto answer = std::make_shared<std::promise<Result<Json>>>();
      auto answered = answer->get_future();
      const Json request{{"kind", "invoke"}, {"command", name}};
      page_message_handler(shell::PageMessage{"main", true, request.dump()},
                           [answer](Result<Json> result) { answer->set_value(std::move(result)); });
      answers.emplace(std::string{name}, answered.wait_for(std::chrono::seconds(5)) ==
                                                 std::future_status::ready
                                             ? answered.get()
                                             : Result<Json>{Error{"no answer"}});
    }
    return 0;
  }

  std::map<std::string, Result<Json>> answers;
};

// Each name of the table reaches a command of the running application: none is answered as not
// found, whatever the command makes of its missing arguments.
TEST(StartUp, EveryNameOfTheCommandTableReachesItsCommand) {
  ShellInvokingEveryCommand shell;
  int status = -1;
  start(shell, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(shell.answers.size(), command_names.size());
  for (const auto& [name, answer] : shell.answers) {
    if (answer.ok()) continue;
    EXPECT_NE(answer.error().message, command_not_found(name)) << name;
    EXPECT_NE(answer.error().message, "no answer") << name;
  }
}

// A shell whose loop ends the main page's process until the recovery gives it up, closes the main
// window, starts the application again (which builds the main window anew) and ends the new
// window's page process once.
class ShellRebuildingACrashingMainWindow : public testing::FakeShell {
public:
  int run() override {
    if (const int status = FakeShell::run(); status != 0) return status;
    for (std::size_t end = 0; end <= PageRecovery::reloads_per_minute; ++end) {
      end_page_process("main");
    }
    close_window("main");
    start_again();
    end_page_process("main");
    return 0;
  }
};

TEST(StartUp, AMainWindowBuiltAnewRecoversFromItsPageEndingWhateverTheOneBeforeItDid) {
  ShellRebuildingACrashingMainWindow shell;
  int status = -1;
  const auto written = start(shell, status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(shell.window("main"), nullptr);
  EXPECT_NE(std::ranges::find(shell.window("main")->calls, "reload"),
            shell.window("main")->calls.end())
      << written;
}

// A shell whose loop hands the main page's requests over, then ends (as at SIGTERM) once the
// Bluetooth side has reached the state the test wants.
class ShellEndingMidLink : public testing::FakeShell {
public:
  ShellEndingMidLink(std::vector<std::string> requests, std::function<bool()> reached)
      : requests_(std::move(requests)), reached_(std::move(reached)) {}

  int run() override {
    if (const int status = FakeShell::run(); status != 0) return status;
    for (const auto& request : requests_) {
      page_message_handler(shell::PageMessage{"main", true, request}, [](Result<Json>) {});
    }
    reached = testing::eventually(reached_);
    return 0;
  }

  bool reached = false;

private:
  std::vector<std::string> requests_;
  std::function<bool()> reached_;
};

TEST(StartUp, EndingTheLoopMidLinkEndsEveryBluetoothTaskBeforeItReturns) {
  using Operation = testing::FakeCentral::Operation;
  const auto sensor = testing::test_address(1);
  const std::string connect =
      R"({"kind":"invoke","command":"connect_device","args":{"deviceId":"00:00:00:00:00:01"}})";
  struct Case {
    const char* state;
    std::function<void(testing::FakeCentral&)> prepare;
    std::string request;
    std::function<bool(const testing::FakeCentral&)> reached;
  };
  const Case cases[] = {
      {"scanning", [](auto&) {}, R"({"kind":"invoke","command":"start_scan"})",
       [](const auto& central) { return central.scanning() && central.open_adapter_event_streams() == 1; }},
      {"connecting", [](auto& central) { central.hold(Operation::connect); }, connect,
       [](const auto& central) { return central.waiting(Operation::connect) == 1; }},
      {"live", [](auto&) {}, connect,
       [sensor](const auto& central) { return central.open_notification_streams(sensor) == 1; }},
  };
  for (const auto& c : cases) {
    auto central = std::make_shared<testing::FakeCentral>();
    central->add_peripheral(sensor, testing::advertisement("Strap", -60, true));
    central->set_characteristics(sensor, {{ble::gatt::heart_rate_service,
                                           ble::gatt::heart_rate_measurement, 0x10,
                                           ble::characteristic_property::notify}});
    c.prepare(*central);
    ShellEndingMidLink shell{{c.request}, [&central, &c] { return c.reached(*central); }};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_application(shell, packaged_config(), central), 0) << c.state;
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shell.reached) << c.state;
    EXPECT_TRUE(central->is_shut_down()) << c.state;
    // Nothing that used the central is left: no task parked on one of its streams or calls
    // holds it past the runtime that ran the task.
    EXPECT_EQ(central.use_count(), 1) << c.state;
    EXPECT_EQ(central->open_adapter_event_streams(), 0) << c.state;
    EXPECT_EQ(central->open_notification_streams(sensor), 0) << c.state;
  }
}

}  // namespace
}  // namespace vantrel::app
