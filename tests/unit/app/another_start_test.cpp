/*
 * Runs both sides of a later start against a fake shell. The running instance's side,
 * show_main_window_for_another_start, is given the shell and the configured spec: it reuses an
 * open main window and builds a missing one. The later start's side,
 * asks_running_instance_to_show, decides from the window specs alone and needs no shell. The calls
 * and state recorded by the fake windows show what was done, and fail() scripts the refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/another_start.hpp"
#include "fakes/fake_shell.hpp"
#include "package/window_config.hpp"

namespace vantrel::app {
namespace {

using testing::FakeShell;
using Strings = std::vector<std::string>;

// A running application with its hidden floating card; the main window as the test leaves it.
struct AnotherStart : ::testing::Test {
  FakeShell shell;
  // Serves both as the window a test opens and as the spec to build from, so a test that needs
  // another start mode replaces it before the call.
  shell::WindowSpec configured = package::main_window_spec();

  void SetUp() override { shell.add_window("floating").state.visible = false; }
};

TEST_F(AnotherStart, BringsAnOpenMainWindowIntoViewWithoutBuildingAnother) {
  const struct {
    const char* how_it_was;
    bool visible;
    bool minimized;
  } cases[] = {
      {"covered by other windows", true, false},
      {"minimised", true, true},
      {"hidden, after a start in the background", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how_it_was);
    // Each case gets its own shell, because recorded calls would otherwise pile up and the exact
    // list below would match only the first case.
    FakeShell app;
    auto& main = app.add_window(configured);
    main.state.visible = c.visible;
    main.state.minimized = c.minimized;
    // Unfocused at the start, so the focus expected below can only come from the call under test.
    main.state.focused = false;

    ASSERT_TRUE(show_main_window_for_another_start(app, configured).ok());
    // The same address means that the open window was reused and not replaced by a new one.
    EXPECT_EQ(app.window("main"), &main);
    // The three steps are expected in this order for each case, even where one has nothing to
    // change, such as unminimize on a window that is merely covered.
    EXPECT_EQ(main.calls, (Strings{"show", "unminimize", "set_focus"}));
    EXPECT_TRUE(main.state.visible);
    EXPECT_FALSE(main.state.minimized);
    EXPECT_TRUE(main.state.focused);
  }
}

TEST_F(AnotherStart, BuildsAClosedMainWindowAgainAsConfiguredButShown) {
  // Configured hidden on purpose: the visible flag expected below must then come from the call and
  // not from the configuration.
  configured = package::main_window_spec(package::MainWindowAtStart::hidden);
  ASSERT_TRUE(show_main_window_for_another_start(shell, configured).ok());

  auto* main = shell.window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->spec().url, configured.url);
  EXPECT_EQ(main->spec().inner_size, configured.inner_size);
  EXPECT_TRUE(main->spec().visible);
  EXPECT_TRUE(main->spec().focused);
  EXPECT_TRUE(main->state.focused);
  // The floating card is not the user's way back in: it stays as it was.
  EXPECT_TRUE(shell.window("floating")->calls.empty());
  EXPECT_FALSE(shell.window("floating")->state.visible);
}

TEST_F(AnotherStart, SaysWhyWhenTheClosedMainWindowCannotBeBuilt) {
  shell.fail("build_window", "no display");
  const auto shown = show_main_window_for_another_start(shell, configured);
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error().message, "cannot build the main window again: no display");
  EXPECT_EQ(shell.find_window("main"), nullptr);
}

TEST_F(AnotherStart, GoesOnPastFailingCosmeticSteps) {
  auto& main = shell.add_window(configured);
  // A refused step is still recorded as a call, so the full list below proves that the later steps
  // were tried, and the result stays ok.
  main.fail("show", "refused");
  main.fail("unminimize", "refused");
  ASSERT_TRUE(show_main_window_for_another_start(shell, configured).ok());
  EXPECT_EQ(main.calls, (Strings{"show", "unminimize", "set_focus"}));
}

// The later start's side: it asks the running instance to show itself only when it would have
// shown a window of its own.
TEST(AStartWhileTheApplicationRuns, AsksTheRunningOneToShowOnlyWhenItWouldShowAWindow) {
  const auto window = [](const char* label, bool visible) {
    auto spec = package::main_window_spec();
    spec.label = label;
    spec.visible = visible;
    return spec;
  };
  const struct {
    const char* start;
    std::vector<shell::WindowSpec> windows;
    bool asks;
  } cases[] = {
      {"from the menu", {window("main", true)}, true},
      {"in the background", {window("main", false)}, false},
      {"in the background beside a hidden card",
       {window("main", false), window("floating", false)},
       false},
      {"showing a window other than the main one",
       {window("main", false), window("floating", true)},
       true},
      {"with no window at all", {}, false},
  };
  for (const auto& c : cases) {
    // Any visible window counts, whatever its label: a hidden main window beside a shown floating
    // one gives true, while an empty list gives false.
    EXPECT_EQ(asks_running_instance_to_show(shell::AppConfig{.windows = c.windows}), c.asks)
        << c.start;
  }
}

}  // namespace
}  // namespace vantrel::app
