/*
 * Runs the floating card and its settings panel against a fake shell, checking how they are built,
 * shown, hidden and rebuilt. A show command reuses a window that exists and builds one otherwise;
 * each path is followed through the window's spec, its recorded calls, the lines on stderr and the
 * visibility events. Only the card announces its visibility, and only when the command succeeded.
 * The main window has to exist with a work area for the card to be placed, and the card in turn is
 * the reference for the panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "displays/floating_windows.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::displays {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A main window at logical (100, 100), 640 wide, on a 1920 × 1040 work area.
struct FloatingFixture : ::testing::Test {
  FloatingFixture() {
    auto& main = shell.add_window("main");
    main.state.outer_position = {100, 100};
    main.state.outer_size = {640, 760};
    main.state.work_area = shell::PhysicalRect{0, 0, 1920, 1040};
  }

  // Returns what the action wrote to stderr. Captures cannot be nested, so an action must not call
  // this again.
  std::string captured(auto&& action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }

  // Declared before windows, which is constructed from it and is therefore destroyed first.
  testing::FakeShell shell;
  FloatingWindows windows{shell, shell.events};
};

TEST_F(FloatingFixture, TheFloatingCardIsBuiltHiddenBesideTheMainWindow) {
  // An ASSERT inside the lambda leaves only the lambda, so the test body goes on and needs its own
  // null check below.
  const auto lines = captured([&] { ASSERT_TRUE(windows.create_floating_window(false)); });
  auto* card = shell.window("floating");
  ASSERT_NE(card, nullptr);
  const auto& spec = card->spec();
  EXPECT_EQ(spec.url, "index.html?view=floating");
  EXPECT_EQ(spec.title, "心率");
  EXPECT_EQ(spec.inner_size, (shell::LogicalSize{190, 104}));
  EXPECT_EQ(spec.min_inner_size, (shell::LogicalSize{150, 86}));
  EXPECT_FALSE(spec.resizable);
  EXPECT_FALSE(spec.decorations);
  EXPECT_FALSE(spec.shadow);
  EXPECT_TRUE(spec.transparent);
  EXPECT_TRUE(spec.always_on_top);
  EXPECT_TRUE(spec.skip_taskbar);
  // Built hidden, so the card can be moved into place before anyone sees it at a default position.
  EXPECT_FALSE(spec.visible);
  EXPECT_THAT(spec.initialization_script, HasSubstr("window.__HEART_RATE_FLOATING_WINDOW__ = true"));
  EXPECT_THAT(spec.initialization_script, HasSubstr("[floating-window:init:error]"));
  EXPECT_THAT(spec.initialization_script, HasSubstr("[floating-window:init:rejection]"));
  // 100 + 640 + 12 = 752, with the top edges aligned. The card is moved after it is built, whereas
  // the panel gets its position in the spec.
  EXPECT_THAT(card->state.positions_set, ElementsAre(shell::LogicalPosition{752, 100}));
  EXPECT_EQ(lines,
            "[floating-window] creating with url: vantrel://localhost/index.html?view=floating, "
            "visible: false\n"
            "[floating-window] built url: index.html?view=floating\n"
            "[floating-window] built visible: false\n");
}

TEST_F(FloatingFixture, ASecondBuildOnlySaysItSkipped) {
  ASSERT_TRUE(windows.create_floating_window(false));
  // Asks for a visible window this time, yet the existing one stays hidden: creating never changes
  // a window that is already there.
  const auto lines = captured([&] { ASSERT_TRUE(windows.create_floating_window(true)); });
  EXPECT_EQ(lines, "[floating-window] create skipped: already exists\n");
  EXPECT_FALSE(shell.window("floating")->state.visible);
}

TEST_F(FloatingFixture, TheFloatingPageLogsNavigationAndLoadsAndProbesItsFlag) {
  ASSERT_TRUE(windows.create_floating_window(false));
  auto* card = shell.window("floating");
  const auto lines = captured([&] {
    // Returning true lets the navigation go ahead; the handler only logs it.
    EXPECT_TRUE(card->spec().on_navigation("vantrel://localhost/index.html?view=floating"));
    card->spec().on_page_load(shell::PageLoadEvent::started, "vantrel://localhost/x");
    card->spec().on_page_load(shell::PageLoadEvent::finished, "vantrel://localhost/x");
  });
  EXPECT_EQ(lines,
            "[floating-window] navigating: vantrel://localhost/index.html?view=floating\n"
            "[floating-window] page load started: vantrel://localhost/x\n"
            "[floating-window] page load finished: vantrel://localhost/x\n");
  // Two load events but one script: the probe runs when the load has finished, not when it starts.
  ASSERT_EQ(card->state.scripts.size(), 1u);
  EXPECT_THAT(card->state.scripts[0], HasSubstr("'[floating-window] finished url'"));
  EXPECT_THAT(card->state.scripts[0], HasSubstr("__HEART_RATE_FLOATING_WINDOW__"));
}

TEST_F(FloatingFixture, ShowingPlacesShowsRaisesAndAnnouncesEveryTime) {
  ASSERT_TRUE(windows.create_floating_window(false));
  auto* card = shell.window("floating");
  // Forgets the calls made while building, so that only those of the two show commands are
  // compared.
  card->calls.clear();
  for (int time = 0; time < 2; ++time) {
    const auto lines = captured([&] { EXPECT_EQ(windows.set_floating_window_visible(true).value(), true); });
    EXPECT_EQ(lines,
              "[floating-window] set visible: true\n"
              "[floating-window] existing url: index.html?view=floating\n");
  }
  // The position is set before the window is shown, so it does not appear in one place and jump to
  // another. The second round repeats each step, which brings back a card that was moved,
  // minimised or covered.
  EXPECT_THAT(card->calls, ElementsAre("set_position", "show", "unminimize", "set_always_on_top",
                                       "set_focus", "set_position", "show", "unminimize",
                                       "set_always_on_top", "set_focus"));
  EXPECT_TRUE(card->state.visible);
  // The second command changes nothing about the visibility but is announced all the same.
  EXPECT_EQ(shell.events.payloads_of("floating://visibility"), (std::vector<std::string>{"true", "true"}));
}

TEST_F(FloatingFixture, ShowingWithoutAWindowBuildsItVisible) {
  captured([&] { EXPECT_EQ(windows.set_floating_window_visible(true).value(), true); });
  ASSERT_NE(shell.window("floating"), nullptr);
  // The new window is visible from its spec, and the command still sends a single announcement.
  EXPECT_TRUE(shell.window("floating")->spec().visible);
  EXPECT_EQ(shell.events.payloads_of("floating://visibility"), std::vector<std::string>{"true"});
}

TEST_F(FloatingFixture, HidingWithoutAWindowBuildsNothingAndStillAnnounces) {
  // Nothing needs hiding, so the command succeeds without building a window just to hide it.
  captured([&] { EXPECT_EQ(windows.set_floating_window_visible(false).value(), false); });
  EXPECT_EQ(shell.window("floating"), nullptr);
  EXPECT_EQ(shell.events.payloads_of("floating://visibility"), std::vector<std::string>{"false"});
}

TEST(FloatingWindowFailures, CarryTheirPrefixAndAnnounceNothing) {
  using Step = std::function<Result<bool>(testing::FakeShell&, FloatingWindows&)>;
  // Makes a step that builds the window in one state, breaks one operation and then asks for the
  // opposite state. With \"floating\", false and \"show\", the card starts hidden and the request
  // to show it meets the failure.
  const auto failing = [](const char* label, bool visible, const char* operation) {
    // Captures by copy, because the returned function runs after the parameters of failing are
    // gone.
    return [=](testing::FakeShell& shell, FloatingWindows& windows) {
      auto created = std::string{label} == "floating" ? windows.create_floating_window(visible)
                                                      : windows.create_floating_settings_window(visible);
      EXPECT_TRUE(created);
      shell.window(label)->fail(operation, "refused");
      return std::string{label} == "floating" ? windows.set_floating_window_visible(!visible)
                                              : windows.set_floating_settings_window_visible(!visible);
    };
  };
  struct Case {
    const char* why;
    Step act;
    std::string expected;
  };
  const Case cases[] = {
      {"build of the card",
       [](testing::FakeShell& shell, FloatingWindows& windows) {
         // Building is an operation of the shell, so the failure is set there; show and hide
         // belong to a window and fail on that window.
         shell.fail("build_window", "no display");
         return windows.set_floating_window_visible(true);
       },
       "创建悬浮窗失败: no display"},
      {"show of the card", failing("floating", false, "show"), "显示悬浮窗失败: refused"},
      {"hide of the card", failing("floating", true, "hide"), "隐藏悬浮窗失败: refused"},
      {"build of the settings",
       [](testing::FakeShell& shell, FloatingWindows& windows) {
         shell.fail("build_window", "no display");
         return windows.set_floating_settings_window_visible(true);
       },
       "创建悬浮窗设置失败: no display"},
      {"show of the settings", failing("floating-settings", false, "show"),
       "显示悬浮窗设置失败: refused"},
      {"hide of the settings", failing("floating-settings", true, "hide"),
       "隐藏悬浮窗设置失败: refused"},
  };
  for (const auto& c : cases) {
    // A new shell for each case, so that injected failures and recorded events do not carry over
    // to the next.
    testing::FakeShell shell;
    shell.add_window("main");
    FloatingWindows windows{shell, shell.events};
    ::testing::internal::CaptureStderr();
    const auto result = c.act(shell, windows);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result) << c.why;
    EXPECT_EQ(result.error().message, c.expected) << c.why;
    EXPECT_TRUE(shell.events.payloads_of("floating://visibility").empty()) << c.why;
  }
}

TEST_F(FloatingFixture, CosmeticStepsMayFailWithoutFailingTheCommand) {
  ASSERT_TRUE(windows.create_floating_window(false));
  auto* card = shell.window("floating");
  // \"show\" is left out on purpose: it is the one step of showing whose failure fails the
  // command. The others affect only logging, place, stacking or focus.
  for (const char* step : {"url", "set_position", "unminimize", "set_always_on_top", "set_focus"}) {
    card->fail(step, "nope");
  }
  std::string lines;
  lines = captured([&] { EXPECT_EQ(windows.set_floating_window_visible(true).value(), true); });
  EXPECT_THAT(lines, HasSubstr("[floating-window] failed to read existing url: nope\n"));
  EXPECT_TRUE(card->state.visible);
}

TEST_F(FloatingFixture, TheSettingsPanelOpensBesideTheCardAndAnnouncesNothing) {
  ASSERT_TRUE(windows.create_floating_window(false));
  auto* card = shell.window("floating");
  // The panel is placed against the card's measured geometry, so the test gives the card a
  // position, size and work area of its own.
  card->state.outer_position = {752, 100};
  card->state.outer_size = {190, 104};
  card->state.work_area = shell::PhysicalRect{0, 0, 1920, 1040};
  // Unlike the card, the panel is built even when asked to be hidden.
  const auto lines =
      captured([&] { EXPECT_EQ(windows.set_floating_settings_window_visible(false).value(), false); });
  auto* panel = shell.window("floating-settings");
  ASSERT_NE(panel, nullptr);
  const auto& spec = panel->spec();
  EXPECT_EQ(spec.url, "index.html?view=floating-settings");
  EXPECT_EQ(spec.title, "悬浮窗设置");
  EXPECT_EQ(spec.inner_size, (shell::LogicalSize{460, 600}));
  EXPECT_EQ(spec.min_inner_size, (shell::LogicalSize{420, 560}));
  // Right of the card with the same gap: 752 + 190 + 12 = 954. The panel ends at 1414, well inside
  // the work area.
  EXPECT_EQ(spec.position, (shell::LogicalPosition{954, 100}));
  EXPECT_TRUE(spec.initialization_script.empty());
  EXPECT_FALSE(spec.on_navigation);
  EXPECT_FALSE(spec.visible);
  EXPECT_EQ(lines,
            "[floating-settings] set visible: false\n"
            "[floating-settings] creating with url: "
            "vantrel://localhost/index.html?view=floating-settings, visible: false\n"
            "[floating-settings] built visible: false\n");
  EXPECT_TRUE(shell.events.payloads_of("floating://visibility").empty());
}

TEST_F(FloatingFixture, AClosedWindowIsBuiltAgainByTheNextCommand) {
  captured([&] {
    ASSERT_TRUE(windows.create_floating_window(false));
    ASSERT_TRUE(windows.create_floating_settings_window(false));
  });
  shell.close_window("floating");
  shell.close_window("floating-settings");
  captured([&] {
    // The panel comes first, while the card is still closed, so it has to be built without its
    // reference window.
    EXPECT_EQ(windows.set_floating_settings_window_visible(false).value(), false);
    EXPECT_EQ(windows.set_floating_window_visible(true).value(), true);
  });
  ASSERT_NE(shell.window("floating-settings"), nullptr);
  EXPECT_FALSE(shell.window("floating-settings")->state.visible);
  ASSERT_NE(shell.window("floating"), nullptr);
  EXPECT_TRUE(shell.window("floating")->state.visible);
}

TEST_F(FloatingFixture, CommandsDecodeVisibleAndAnswerWithIt) {
  auto commands = floating_window_commands(windows);
  ASSERT_EQ(commands.size(), 2u);
  std::vector<Result<Json>> replies;
  const Reply keep = [&](Result<Json> r) { replies.push_back(std::move(r)); };
  // Both handlers answer before they return, so the replies can be counted right after this block.
  captured([&] {
    commands[0].handler(Json{{"visible", false}}, keep);
    // Refused while decoding, and the text names the settings command, which shows that each
    // handler reports its own name.
    commands[1].handler(Json{{"visible", "no"}}, keep);
  });
  ASSERT_EQ(replies.size(), 2u);
  // A reply holding false is a success that repeats the requested visibility, not a failure.
  EXPECT_EQ(*replies[0], Json(false));
  EXPECT_EQ(replies[1].error().message,
            "invalid args `visible` for command `set_floating_settings_window_visible`: invalid "
            "type: string, expected a boolean");
}

}  // namespace
}  // namespace vantrel::displays
