/*
 * Clicks items of the tray menu and checks what the handler from tray_menu_handler does to the
 * main window and the tray. A click goes by item id through the fake shell to the installed
 * handler, which works on the shell's windows for one item and on the indicator for the other.
 * Failures have no caller to go to, so the tests look at recorded calls, window state and events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "displays/tray_indicator.hpp"
#include "displays/tray_menu.hpp"
#include "displays/tray_setup.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::displays {
namespace {

using testing::FakeShell;
using Strings = std::vector<std::string>;

// A started application: a main window, the tray, and the menu handler installed.
struct TrayMenu : ::testing::Test {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  testing::FakeWindow* main = nullptr;

  void SetUp() override {
    main = &shell.add_window("main");
    ASSERT_TRUE(create_heart_rate_tray(shell, std::nullopt).ok());
    // Without this step a click would reach no handler. The handler works with this shell and
    // indicator, which live as long as the fixture.
    shell.set_menu_handler(tray_menu_handler(shell, indicator));
  }
};

// The order matters to the test: the window is shown and restored before it is given the focus.
TEST_F(TrayMenu, ShowMainBringsAMinimisedHiddenMainWindowBack) {
  main->state.visible = false;
  main->state.minimized = true;
  shell.click_menu_item("tray-show-main");
  EXPECT_EQ(main->calls, (Strings{"show", "unminimize", "set_focus"}));
  EXPECT_TRUE(main->state.visible);
  EXPECT_FALSE(main->state.minimized);
  EXPECT_TRUE(main->state.focused);
}

// Each step is tried whatever the one before returned, so the focus is still set after two
// refusals.
TEST_F(TrayMenu, ShowMainGoesOnPastFailingSteps) {
  main->fail("show", "cannot show");
  main->fail("unminimize", "cannot restore");
  shell.click_menu_item("tray-show-main");
  EXPECT_EQ(main->calls, (Strings{"show", "unminimize", "set_focus"}));
  EXPECT_TRUE(main->state.focused);
}

// The second window is there to prove that the handler does not fall back to another one.
TEST_F(TrayMenu, ShowMainDoesNothingOnceTheMainWindowIsClosed) {
  shell.add_window("floating");
  shell.close_window("main");
  shell.click_menu_item("tray-show-main");
  EXPECT_TRUE(shell.window("floating")->calls.empty());
  EXPECT_EQ(shell.find_window("main"), nullptr);
}

TEST_F(TrayMenu, HideHeartRateHidesTheTrayAndAnnouncesIt) {
  shell.click_menu_item("tray-hide-heart-rate");
  EXPECT_FALSE(shell.tray("heart-rate-status")->is_visible());
  EXPECT_EQ(shell.events.payloads_of("tray://visibility"), (Strings{"false"}));
}

TEST_F(TrayMenu, HideHeartRateThatFailsAnnouncesNothing) {
  shell.tray("heart-rate-status")->fail("set_visible", "refused");
  shell.click_menu_item("tray-hide-heart-rate");
  EXPECT_TRUE(shell.tray("heart-rate-status")->is_visible());
  EXPECT_TRUE(shell.events.events().empty());
}

// The handler is called directly, with no tray and no installed menu.
TEST(TrayMenuWithoutTray, HideHeartRateIsHarmless) {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  tray_menu_handler(shell, indicator)("tray-hide-heart-rate");
  EXPECT_TRUE(shell.events.events().empty());
}

// Ids must match exactly: a trailing space, other case or a mere prefix is enough to be ignored.
TEST_F(TrayMenu, OtherItemIdsAreIgnored) {
  for (const std::string id : {"", "tray-show-main ", "TRAY-SHOW-MAIN", "tray-hide", "quit"}) {
    shell.click_menu_item(id);
  }
  EXPECT_TRUE(main->calls.empty());
  EXPECT_TRUE(shell.tray("heart-rate-status")->calls().empty());
  EXPECT_TRUE(shell.events.events().empty());
}

}  // namespace
}  // namespace vantrel::displays
