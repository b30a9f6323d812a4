#include <gtest/gtest.h>

#include <optional>

#include "app/main_window_closed.hpp"
#include "displays/tray_setup.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::app {
namespace {

using testing::FakeShell;

TEST(AClosedWindow, EndsTheApplicationOnlyWhenItWasTheMainWindowAndNoPanelShowsTheTray) {
  const struct {
    const char* closed;
    bool panel;
    std::optional<int> exit_status;
  } cases[] = {
      {"main", false, 0},
      {"main", true, std::nullopt},
      {"floating", false, std::nullopt},
      {"floating-settings", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string{c.closed} + (c.panel ? " with a panel" : " without a panel"));
    FakeShell shell;
    displays::TrayIndicator tray{shell, shell.events, std::nullopt};
    ASSERT_TRUE(displays::create_heart_rate_tray(shell, std::nullopt).ok());
    shell.tray("heart-rate-status")->set_host(c.panel);
    shell.add_window(c.closed);
    shell.set_window_closed_handler(main_window_closed_handler(shell, tray));

    ::testing::internal::CaptureStderr();
    shell.close_window(c.closed);
    const auto said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell.exit_status, c.exit_status);
    EXPECT_EQ(said.empty(), !c.exit_status.has_value()) << said;
  }
}

TEST(AClosedWindow, EndsTheApplicationWhenThereIsNoTrayIconAtAll) {
  FakeShell shell;
  displays::TrayIndicator tray{shell, shell.events, std::nullopt};
  shell.add_window("main");
  shell.set_window_closed_handler(main_window_closed_handler(shell, tray));
  ::testing::internal::CaptureStderr();
  shell.close_window("main");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell.exit_status, 0);
}

}  // namespace
}  // namespace vantrel::app
