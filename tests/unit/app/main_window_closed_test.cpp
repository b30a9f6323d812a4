/*
 * Checks when closing a window ends the application. The first test covers the bare decision,
 * after_main_window_closed, as a table; the others close windows of a fake shell whose
 * closed-window handler works on a real tray indicator and real floating windows. The outcome is
 * read from the shell's exit_status, which stays empty while the application runs on. When the
 * panel is not known yet, the decision is put off until the tray icon's host is reported.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/after_main_window_closed.hpp"
#include "app/main_window_closed.hpp"
#include "displays/floating_windows.hpp"
#include "displays/tray_setup.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::app {
namespace {

using testing::FakeShell;
using After = AfterMainWindowClosed;

TEST(AfterTheMainWindowCloses, TheApplicationRunsOnOnlyWhileSomethingOfItStaysInView) {
  const struct {
    const char* what;
    // The flags are, in order: whether the panel is known, whether there is one, whether the icon
    // is shown, whether the card is shown. So {true, false, true, false} is a shown icon with no
    // panel to hold it, which ends the application.
    LeftInView left;
    After after;
  } cases[] = {
      {"icon on a panel", {true, true, true, false}, After::keep_running},
      {"icon on a panel, and the card", {true, true, true, true}, After::keep_running},
      {"no panel", {true, false, true, false}, After::end},
      {"no panel, but the card", {true, false, true, true}, After::keep_running},
      {"icon hidden from its menu, panel there", {true, true, false, false}, After::end},
      {"icon hidden, the card shown", {true, true, false, true}, After::keep_running},
      {"panel not known yet", {false, false, true, false}, After::await_host},
      {"panel not known yet, the card shown", {false, false, true, true}, After::keep_running},
      {"panel not known yet, icon hidden", {false, false, false, false}, After::end},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(after_main_window_closed(c.left), c.after) << c.what;
  }
}

// The shell of a started application: tray icon, floating windows, the closed-window handler.
struct Started {
  // The steps are checked with EXPECT because the ASSERT macros return from the function, which a
  // constructor does not allow.
  explicit Started(bool card_shown) {
    EXPECT_TRUE(displays::create_heart_rate_tray(shell, std::nullopt).ok());
    tray.announce_tray_host_changes();
    EXPECT_TRUE(floating.create_floating_window(card_shown).ok());
    shell.add_window("main");
    shell.set_window_closed_handler(main_window_closed_handler(shell, tray, floating));
  }

  // Closes the window and says whether the application ended, with what it wrote.
  std::optional<int> close(const char* label) {
    ::testing::internal::CaptureStderr();
    // The handler runs within this call, so both the captured text and the exit status are settled
    // when it returns, unless the decision waits for the panel.
    shell.close_window(label);
    said = ::testing::internal::GetCapturedStderr();
    return shell.exit_status;
  }

  // Dereferences the lookup unchecked, so it relies on the constructor having created the tray
  // under this name.
  testing::FakeTrayIcon& icon() { return *shell.tray("heart-rate-status"); }

  // Declared first because the tray and the floating windows are built on the shell and its
  // events, and are destroyed before it.
  FakeShell shell;
  displays::TrayIndicator tray{shell, shell.events, std::nullopt};
  displays::FloatingWindows floating{shell, shell.events};
  std::string said;
};

TEST(AClosedWindow, EndsTheApplicationWhenItWasTheMainWindowAndNothingStaysInView) {
  const struct {
    const char* closed;
    bool panel;
    bool icon_shown;
    bool card_shown;
    std::optional<int> exit_status;
  } cases[] = {
      {"main", false, true, false, 0},
      {"main", true, true, false, std::nullopt},
      {"main", true, false, false, 0},
      {"main", false, true, true, std::nullopt},
      {"floating", false, true, false, std::nullopt},
      {"floating-settings", false, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string{c.closed} + " panel " + std::to_string(c.panel) + " icon " +
                 std::to_string(c.icon_shown) + " card " + std::to_string(c.card_shown));
    Started app{c.card_shown};
    // Panel and icon are set before the close, since the handler decides from what holds at that
    // moment.
    app.icon().set_host(c.panel);
    ASSERT_TRUE(app.tray.set_tray_heart_rate_visible(c.icon_shown).ok());
    // The constructor has already added the main window; another window has to be added before it
    // can be closed.
    if (std::string{c.closed} != "main") app.shell.add_window(c.closed);
    EXPECT_EQ(app.close(c.closed), c.exit_status);
    // Something must be written exactly when the application ends: an exit status of 0 requires
    // text, an empty one requires silence.
    EXPECT_EQ(app.said.empty(), !c.exit_status.has_value()) << app.said;
  }
}

TEST(AClosedWindow, BeforeThePanelAnswersWaitsForTheAnswer) {
  for (const bool panel : {false, true}) {
    SCOPED_TRACE(panel ? "a panel answers" : "no panel answers");
    Started app{false};
    // Puts the icon back to not knowing its panel, so the close below cannot be decided at once.
    app.icon().forget_host();
    EXPECT_EQ(app.close("main"), std::nullopt);
    app.icon().set_host(panel);
    // The late answer alone settles it, with no second close: no panel ends the application with
    // 0, a panel keeps it running.
    EXPECT_EQ(app.shell.exit_status, panel ? std::nullopt : std::optional{0});
  }
}

TEST(AClosedWindow, AMainWindowBackBeforeThePanelAnswersKeepsTheApplication) {
  Started app{false};
  app.icon().forget_host();
  EXPECT_EQ(app.close("main"), std::nullopt);
  // The same late answer as in the test before, no panel, but a main window is open again by then,
  // so the postponed end must be dropped.
  app.shell.add_window("main");
  app.icon().set_host(false);
  EXPECT_EQ(app.shell.exit_status, std::nullopt);
}

// Sets the parts up by hand because Started would create the tray icon. Without an icon there is
// no panel to wait for, so the end comes at once.
TEST(AClosedWindow, EndsTheApplicationWhenThereIsNoTrayIconAtAll) {
  FakeShell shell;
  displays::TrayIndicator tray{shell, shell.events, std::nullopt};
  displays::FloatingWindows floating{shell, shell.events};
  shell.add_window("main");
  shell.set_window_closed_handler(main_window_closed_handler(shell, tray, floating));
  ::testing::internal::CaptureStderr();
  shell.close_window("main");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(shell.exit_status, 0);
}

}  // namespace
}  // namespace vantrel::app
