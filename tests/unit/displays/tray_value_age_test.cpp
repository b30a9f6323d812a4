#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "async/worker_threads.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_setup.hpp"
#include "displays/tray_value_age.hpp"
#include "fakes/fake_shell.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::displays {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using testing::eventually;

// A live link whose sensor the test silences by moving a clock of its own; the tray looks every
// few milliseconds of real time, and each look reads the clock, so the test can count looks.
struct SilentSensor : ::testing::Test {
  testing::FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  std::atomic<SteadyClock::time_point> now{SteadyClock::time_point{}};
  std::atomic<int> clock_reads{0};
  async::WorkerThreads workers{1};
  TrayValueAge tray{indicator, workers.executor(), {.stale_after = 5s, .look_every = 2ms}, [this] {
                      ++clock_reads;
                      return now.load();
                    }};
  testing::FakeTrayIcon* icon = nullptr;

  void SetUp() override {
    ASSERT_TRUE(create_heart_rate_tray(shell, std::nullopt).ok());
    icon = shell.tray("heart-rate-status");
    workers.start();
  }
  // The runtime's threads end before the tray value goes.
  void TearDown() override { workers.stop(); }

  void silence_for(SteadyClock::duration silence) { now = now.load() + silence; }
  // Lets the tray look a few more times at the clock as it stands.
  bool looks_again() {
    const int before = clock_reads;
    return eventually([&] { return clock_reads >= before + 3; });
  }
  bool tooltip_becomes(const std::string& expected) {
    return eventually([&] { return icon->tooltip() == expected; });
  }
};

TEST_F(SilentSensor, AFreshValueIsShownAsItCameUntilFiveSecondsHavePassed) {
  tray.update_tray_heart_rate(72);
  EXPECT_EQ(icon->title(), "♥ 72");
  silence_for(4900ms);
  ASSERT_TRUE(looks_again());
  EXPECT_EQ(icon->tooltip(), "心率 72 bpm");
}

TEST_F(SilentSensor, TheTooltipSaysHowOldTheKeptValueIsAndKeepsCounting) {
  tray.update_tray_heart_rate(72);
  silence_for(5s);
  EXPECT_TRUE(tooltip_becomes("心率 72 bpm（5 秒前）"));
  silence_for(7500ms);
  EXPECT_TRUE(tooltip_becomes("心率 72 bpm（12 秒前）"));
  EXPECT_EQ(icon->title(), "♥ 72");
}

TEST_F(SilentSensor, TheNextSampleClearsTheAgeAndStartsTheSilenceAnew) {
  tray.update_tray_heart_rate(72);
  silence_for(8s);
  ASSERT_TRUE(tooltip_becomes("心率 72 bpm（8 秒前）"));

  tray.update_tray_heart_rate(75);
  EXPECT_EQ(icon->tooltip(), "心率 75 bpm");
  silence_for(3s);
  ASSERT_TRUE(looks_again());
  EXPECT_EQ(icon->tooltip(), "心率 75 bpm");
  silence_for(3s);
  EXPECT_TRUE(tooltip_becomes("心率 75 bpm（6 秒前）"));
}

TEST_F(SilentSensor, AnEndedLinkLeavesTheNeutralTooltipAloneHoweverLongItStays) {
  tray.update_tray_heart_rate(72);
  tray.reset_tray_heart_rate();
  silence_for(60s);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(icon->tooltip(), "未连接心率设备");
  EXPECT_EQ(icon->title(), "♥ --");

  // A new link is watched again.
  tray.update_tray_heart_rate(64);
  silence_for(5s);
  EXPECT_TRUE(tooltip_becomes("心率 64 bpm（5 秒前）"));
}

}  // namespace
}  // namespace vantrel::displays
