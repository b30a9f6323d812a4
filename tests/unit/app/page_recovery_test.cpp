/*
 * Checks how often a window's page is loaded again after its page process ends. The fixture holds
 * a fake shell with three windows and a clock that the tests set by hand, and PageRecovery reads
 * both. Each end is reported through page_ended(); the result shows as "reload" calls on the fake
 * windows and as lines on standard error. The count of recent ends is kept per window label, so
 * window_closed() has to be called before a label is used again.
 */
#include "app/page_recovery.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/fake_shell.hpp"

namespace vantrel::app {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// Moves on by one character after each match, so overlapping matches count too.
int occurrences(const std::string& text, const std::string& part) {
  int found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// The three windows of the application, whose shared page process ends at the given seconds.
class PageRecoveryTest : public ::testing::Test {
protected:
  PageRecoveryTest() {
    for (const char* label : {"main", "floating", "floating-settings"}) shell_.add_window(label);
  }

  // Ends the page process behind every window at each of `seconds`; returns what was written.
  std::string end_pages_at(std::initializer_list<int> seconds) {
    ::testing::internal::CaptureStderr();
    // The seconds are points on the clock and not gaps, and at each of them the three windows lose
    // their page together, as they share one process.
    for (const int second : seconds) {
      now_ = TimePoint{} + std::chrono::seconds(second);
      for (const char* label : {"main", "floating", "floating-settings"}) recovery_.page_ended(label);
    }
    return ::testing::internal::GetCapturedStderr();
  }

  // Counts the attempts recorded on the window, which must be open because the lookup is not
  // checked.
  long reloads(const char* label) {
    return std::ranges::count(shell_.window(label)->calls, std::string{"reload"});
  }

  testing::FakeShell shell_;
  TimePoint now_;
  // The clock is read through the captured this at each call, so setting now_ is enough to move
  // time on.
  PageRecovery recovery_{shell_, [this] { return now_; }};
};

TEST_F(PageRecoveryTest, LoadsEveryWindowsPageAgainAndSaysSo) {
  const auto written = end_pages_at({0});
  for (const char* label : {"main", "floating", "floating-settings"}) EXPECT_EQ(reloads(label), 1);
  EXPECT_EQ(written,
            "[web-process] the page of window main is loaded again\n"
            "[web-process] the page of window floating is loaded again\n"
            "[web-process] the page of window floating-settings is loaded again\n");
}

TEST_F(PageRecoveryTest, AWindowWhosePageEndsAFourthTimeWithinAMinuteStaysBlankForGood) {
  // The ends at 0, 20 and 40 are each followed by a reload; the one at 59 is the fourth within the
  // minute and gives up. Those at 120 and 600 lie outside that minute, yet bring no reload, so the
  // total stays at 3.
  const auto written = end_pages_at({0, 20, 40, 59, 120, 600});
  for (const char* label : {"main", "floating", "floating-settings"}) EXPECT_EQ(reloads(label), 3);
  EXPECT_NE(written.find("[web-process] the page of window main ended 4 times within a minute; "
                         "it is not loaded again\n"),
            std::string::npos)
      << written;
  // Said once per window, not at every later end.
  EXPECT_EQ(occurrences(written, "not loaded again"), 3);
}

TEST_F(PageRecoveryTest, PagesThatEndNowAndThenAreAlwaysLoadedAgain) {
  // Ends 30 seconds apart never put four within one minute: by second 90 the end at 0 is too old
  // to count. All seven are therefore followed by a reload.
  end_pages_at({0, 30, 60, 90, 120, 150, 180});
  EXPECT_EQ(reloads("main"), 7);
}

TEST_F(PageRecoveryTest, AWindowBuiltAnewUnderTheSameLabelStartsWithAFreshCount) {
  const struct {
    const char* before_the_close;
    std::initializer_list<int> ends;
  } cases[] = {
      {"given up", {0, 1, 2, 3}},
      {"one end short of giving up", {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before_the_close);
    testing::FakeShell shell;
    TimePoint now;
    PageRecovery recovery{shell, [&now] { return now; }};
    shell.add_window("main");
    ::testing::internal::CaptureStderr();
    for (const int second : c.ends) {
      now = TimePoint{} + std::chrono::seconds(second);
      recovery.page_ended("main");
    }
    shell.close_window("main");
    // The label alone does not reveal a rebuilt window, so the recovery must be told of the close
    // to forget the earlier ends.
    recovery.window_closed("main");
    auto& rebuilt = shell.add_window("main");
    // The clock stands still here, so earlier ends would still count if they were kept: after ends
    // at 0, 1 and 2 the first of these would already be the fourth.
    for (std::size_t end = 0; end < PageRecovery::reloads_per_minute; ++end) {
      recovery.page_ended("main");
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::ranges::count(rebuilt.calls, std::string{"reload"}),
              static_cast<long>(PageRecovery::reloads_per_minute));
  }
}

TEST_F(PageRecoveryTest, AWindowThatIsGoneOrRefusesIsLeftAlone) {
  shell_.close_window("floating");
  shell_.window("main")->fail("reload", "no page");
  const auto written = end_pages_at({0});
  // The space after the name matters: without it the text would also match the window
  // floating-settings, which is reloaded.
  EXPECT_EQ(written.find("window floating "), std::string::npos);
  EXPECT_NE(written.find("[web-process] the page of window main could not be loaded again: no page"),
            std::string::npos);
  // One window missing and another refusing must not keep the third from its reload.
  EXPECT_EQ(reloads("floating-settings"), 1);
}

}  // namespace
}  // namespace vantrel::app
