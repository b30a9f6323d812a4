/*
 * Drives the tray's creation and TrayIndicator against a fake shell and checks the texts, images,
 * visibility and events that come out. Values go in through the indicator; the results are read
 * back from the fake tray, which records calls and images, and from shell.events, which records
 * what is announced to the pages. The tray has to exist before the indicator can change it, so the
 * fixture creates it in SetUp, while the tests for a missing tray leave that call out. Expected
 * images come from render_tray_icon, so a wrong drawing would not show here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "displays/tray_icon_renderer.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_setup.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::displays {
namespace {

using testing::FakeShell;
using testing::FakeTrayIcon;
using Strings = std::vector<std::string>;

// One pixel of four bytes. Drawn icons are 64 by 64, so an image equal to this one can only be the
// default put back.
const shell::RgbaImage default_icon{1, 1, {1, 2, 3, 4}};

// The tray as start-up leaves it: created in its neutral state, with an indicator on top.
struct TrayFixture : ::testing::Test {
  FakeShell shell;
  // Declared after shell because it is built from shell and shell.events, and so is destroyed
  // before them. The tray does not exist yet at this point; SetUp creates it.
  TrayIndicator indicator{shell, shell.events, default_icon};
  FakeTrayIcon* tray = nullptr;

  void SetUp() override {
    ASSERT_TRUE(create_heart_rate_tray(shell, default_icon).ok());
    tray = shell.tray("heart-rate-status");
    // A fatal failure in SetUp skips the test body, so the tests may use tray without checking it.
    ASSERT_NE(tray, nullptr);
  }

  // Counts the default icon put back by a reset as well as the images of values.
  std::size_t icons_drawn() const { return tray->icons_set().size(); }
};

// Only changes after announce_tray_host_changes are sent: the host already present at that moment
// gives no event, so the payloads begin with "false".
TEST_F(TrayFixture, AnnouncesEveryPanelThatAppearsOrGoesToThePages) {
  EXPECT_TRUE(indicator.has_tray_host());
  indicator.announce_tray_host_changes();
  tray->set_host(false);
  EXPECT_FALSE(indicator.has_tray_host());
  tray->set_host(true);
  EXPECT_TRUE(indicator.has_tray_host());
  EXPECT_EQ(shell.events.payloads_of("tray://host"), (Strings{"false", "true"}));
}

// Without a tray there is nothing to watch, so asking for announcements must neither fail nor send
// a first state.
TEST(TrayIndicatorWithoutTray, KnowsNoPanelAndHasNothingToAnnounce) {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  EXPECT_FALSE(indicator.has_tray_host());
  indicator.announce_tray_host_changes();
  EXPECT_TRUE(shell.events.events().empty());
}

// Looks at the request as the shell received it, before any update. The two menu ids are the ones
// the menu handler matches, so a change here needs the same change there.
TEST(TraySetup, CreatesTheTrayInItsNeutralStateWithItsTwoItemMenu) {
  FakeShell shell;
  ASSERT_TRUE(create_heart_rate_tray(shell, default_icon).ok());
  const auto requested = shell.trays_requested();
  ASSERT_EQ(requested.size(), 1u);
  const auto& spec = requested.front();
  EXPECT_EQ(spec.id, "heart-rate-status");
  EXPECT_EQ(spec.title, "♥ --");
  EXPECT_EQ(spec.tooltip, "未连接心率设备");
  EXPECT_EQ(spec.icon, default_icon);
  EXPECT_TRUE(spec.menu_on_left_click);
  ASSERT_EQ(spec.menu.size(), 2u);
  EXPECT_EQ(spec.menu[0].id, "tray-show-main");
  EXPECT_EQ(spec.menu[0].text, "显示主界面");
  EXPECT_TRUE(spec.menu[0].enabled);
  EXPECT_EQ(spec.menu[1].id, "tray-hide-heart-rate");
  EXPECT_EQ(spec.menu[1].text, "关闭菜单栏显示");
  EXPECT_TRUE(spec.menu[1].enabled);
}

// A missing default icon is passed on as an empty optional, not replaced by some other image.
TEST(TraySetup, WithoutADefaultIconTheTrayHasNone) {
  FakeShell shell;
  ASSERT_TRUE(create_heart_rate_tray(shell, std::nullopt).ok());
  EXPECT_FALSE(shell.trays_requested().front().icon.has_value());
}

// The shell's text comes back without a prefix, unlike a failed change of visibility.
TEST(TraySetup, AFailureToCreateTheTrayIsReturned) {
  FakeShell shell;
  shell.fail("create_tray", "no notification area");
  const auto created = create_heart_rate_tray(shell, default_icon);
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().message, "no notification area");
}

using TrayUpdates = TrayFixture;

TEST_F(TrayUpdates, AValueSetsTitleTooltipAndTheDrawnIcon) {
  indicator.update_tray_heart_rate(72);
  EXPECT_EQ(tray->title(), "♥ 72");
  EXPECT_EQ(tray->tooltip(), "心率 72 bpm");
  EXPECT_EQ(tray->icon(), render_tray_icon(72));
}

// Zero is a value like any other and does not mean "no device". For 1234 the texts keep all four
// digits while the image equals the one for 999.
TEST_F(TrayUpdates, ExtremeValuesKeepTheirTextButTheIconStopsAtNineHundredNinetyNine) {
  indicator.update_tray_heart_rate(0);
  EXPECT_EQ(tray->title(), "♥ 0");
  EXPECT_EQ(tray->tooltip(), "心率 0 bpm");
  EXPECT_EQ(tray->icon(), render_tray_icon(0));

  indicator.update_tray_heart_rate(1234);
  EXPECT_EQ(tray->title(), "♥ 1234");
  EXPECT_EQ(tray->tooltip(), "心率 1234 bpm");
  EXPECT_EQ(tray->icon(), render_tray_icon(999));
}

// Only the image is skipped when the value equals the last one drawn. The first update makes three
// calls and the second two, which gives the five listed.
TEST_F(TrayUpdates, TheSameValueTwiceSetsTheTextsAgainButDrawsOnce) {
  indicator.update_tray_heart_rate(72);
  indicator.update_tray_heart_rate(72);
  EXPECT_EQ(tray->calls(),
            (Strings{"set_title", "set_tooltip", "set_icon", "set_title", "set_tooltip"}));
}

// Only the last drawn value is remembered, so 72, 73, 72 draws three times although 72 was drawn
// before.
TEST_F(TrayUpdates, ADifferentValueDrawsAgain) {
  indicator.update_tray_heart_rate(72);
  indicator.update_tray_heart_rate(73);
  indicator.update_tray_heart_rate(72);
  EXPECT_EQ(icons_drawn(), 3u);
  EXPECT_EQ(tray->icon(), render_tray_icon(72));
}

// A reset also forgets the drawn value. If it did not, the second 80 would count as already drawn
// and the default icon would stay beside the title "♥ 80".
TEST_F(TrayUpdates, AResetReturnsToNeutralAndTheNextUpdateDrawsTheSameValueAgain) {
  indicator.update_tray_heart_rate(80);
  indicator.reset_tray_heart_rate();
  EXPECT_EQ(tray->title(), "♥ --");
  EXPECT_EQ(tray->tooltip(), "未连接心率设备");
  EXPECT_EQ(tray->icon(), default_icon);

  indicator.update_tray_heart_rate(80);
  EXPECT_EQ(tray->icon(), render_tray_icon(80));
  const auto icons = tray->icons_set();
  EXPECT_EQ(icons, (std::vector{render_tray_icon(80), default_icon, render_tray_icon(80)}));
}

// The image is the last of the three steps, so it is the one that would be lost if an earlier
// failure ended the update.
TEST_F(TrayUpdates, FailingTitleOrTooltipDoesNotStopTheOtherSteps) {
  tray->fail("set_title", "title refused");
  tray->fail("set_tooltip", "tooltip refused");
  indicator.update_tray_heart_rate(64);
  EXPECT_EQ(tray->icon(), render_tray_icon(64));
  indicator.reset_tray_heart_rate();
  EXPECT_EQ(tray->icon(), default_icon);
}

// The value is remembered even though the image was refused, so a repeat of 90 does not try again;
// only another value or a reset leads to a new image.
TEST_F(TrayUpdates, AFailedImageStillCountsAsDrawnForThatValue) {
  tray->fail("set_icon", "image refused");
  indicator.update_tray_heart_rate(90);
  indicator.update_tray_heart_rate(90);
  EXPECT_EQ(icons_drawn(), 1u);
  EXPECT_EQ(tray->title(), "♥ 90");
}

// Texts and image are kept up while hidden, so a tray shown again has the current value at once.
TEST_F(TrayUpdates, AHiddenTrayKeepsFollowingTheValue) {
  ASSERT_TRUE(indicator.set_tray_heart_rate_visible(false).ok());
  indicator.update_tray_heart_rate(101);
  EXPECT_FALSE(tray->is_visible());
  EXPECT_EQ(tray->title(), "♥ 101");
  EXPECT_EQ(tray->icon(), render_tray_icon(101));
}

// With no default icon there is nothing to put back: the one image set stays that of 70 while the
// title turns neutral.
TEST(TrayUpdatesWithoutDefaultIcon, AResetLeavesTheImageAlone) {
  FakeShell shell;
  ASSERT_TRUE(create_heart_rate_tray(shell, std::nullopt).ok());
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  indicator.update_tray_heart_rate(70);
  indicator.reset_tray_heart_rate();
  EXPECT_EQ(shell.tray("heart-rate-status")->icons_set().size(), 1u);
  EXPECT_EQ(shell.tray("heart-rate-status")->title(), "♥ --");
}

// Updates and resets pass silently over a missing tray, but a request to show it has a caller
// waiting for an answer and gets an error.
TEST(TrayWithoutIcon, UpdatesAndResetsDoNothingAndShowingFails) {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, default_icon};
  indicator.update_tray_heart_rate(72);
  indicator.reset_tray_heart_rate();
  const auto shown = indicator.set_tray_heart_rate_visible(true);
  ASSERT_FALSE(shown.ok());
  EXPECT_EQ(shown.error().message, "未找到菜单栏心率显示");
  EXPECT_TRUE(shell.events.events().empty());
}

using TrayVisibility = TrayFixture;

// Two booleans are in play: ok() says the change worked, and the value inside is the visibility
// now in force, so a successful hide is ok and holds false.
TEST_F(TrayVisibility, HidingAndShowingAnswerTheRequestAndAnnounceIt) {
  const auto hidden = indicator.set_tray_heart_rate_visible(false);
  ASSERT_TRUE(hidden.ok());
  EXPECT_FALSE(*hidden);
  EXPECT_FALSE(tray->is_visible());

  const auto shown = indicator.set_tray_heart_rate_visible(true);
  ASSERT_TRUE(shown.ok());
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(tray->is_visible());

  EXPECT_EQ(shell.events.payloads_of("tray://visibility"), (Strings{"false", "true"}));
}

// The shell's text follows a fixed prefix. The event is sent only after a change that worked, so
// the pages never hear of a hide that did not happen.
TEST_F(TrayVisibility, AFailedChangeCarriesTheShellsTextAndAnnouncesNothing) {
  tray->fail("set_visible", "panel went away");
  const auto hidden = indicator.set_tray_heart_rate_visible(false);
  ASSERT_FALSE(hidden.ok());
  EXPECT_EQ(hidden.error().message, "设置菜单栏显示失败: panel went away");
  EXPECT_TRUE(shell.events.events().empty());
}

}  // namespace
}  // namespace vantrel::displays
