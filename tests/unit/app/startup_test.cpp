#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/startup.hpp"
#include "fakes/fake_central.hpp"
#include "fakes/fake_shell.hpp"
#include "package/window_config.hpp"

namespace vantrel::app {
namespace {

using ::testing::ElementsAre;

std::string start(testing::FakeShell& shell, int& status) {
  ::testing::internal::CaptureStderr();
  // The packaged configuration without its page files, which only the executable carries.
  status = run_application(shell, shell::AppConfig{
                                      .application_id = "com.vantrel.desktop",
                                      .product_name = "Vantrel桌面版",
                                      .windows = {package::main_window_spec()},
                                      .default_window_icon = package::default_window_icon(),
                                  },
                           std::make_shared<testing::FakeCentral>());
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
  EXPECT_EQ(main.title, "");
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

}  // namespace
}  // namespace vantrel::app
