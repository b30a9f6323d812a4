/*
 * Checks the functions that turn values into OSC messages, and BeatPlan, which turns measurements
 * into beats with a wait before each. Neither needs a clock or an executor: the plan just says how
 * long to wait, and playing the beats is left to its user. The plan keeps state between calls, so
 * the order of measured(), next() and unlinked() within a test matters.
 */
#include <gtest/gtest.h>

#include "outputs/beat_plan.hpp"
#include "outputs/osc_parameters.hpp"
#include "unit/outputs/link_events.hpp"

namespace vantrel::outputs {
namespace {

using std::chrono::milliseconds;


// Builds an expected message. OscValue remembers which type it holds, so an int 64 and a float 64
// do not compare equal and the tests pin the type along with the number.
OscMessage at(std::string_view name, OscValue value) {
  return {std::string{link_events::avatar_prefix} + std::string{name}, value};
}

// floatHR maps 0 to 255 onto -1 to 1: 72 gives 72 / 255 * 2 - 1, about -0.435. At 300 it stays at
// 1, while HR and the three digits still tell the full rate.
TEST(OscParameters, GiveTheRateItsDigitsAndItsPlaceBetweenMinusOneAndOne) {
  const struct {
    std::uint16_t bpm;
    int ones, tens, hundreds;
    float as_float;
  } cases[] = {
      {0, 0, 0, 0, -1.0F},     {7, 7, 0, 0, 7 / 255.0F * 2 - 1}, {72, 2, 7, 0, 72 / 255.0F * 2 - 1},
      {188, 8, 8, 1, 188 / 255.0F * 2 - 1}, {255, 5, 5, 2, 1.0F},
      {300, 0, 0, 3, 1.0F},  // past what floatHR can tell apart
  };
  for (const auto& c : cases) {
    EXPECT_EQ(heart_rate_parameters(link_events::avatar_prefix, c.bpm),
              (std::vector{at("HR", std::int32_t{c.bpm}), at("onesHR", c.ones), at("tensHR", c.tens),
                           at("hundredsHR", c.hundreds), at("floatHR", c.as_float)}))
        << c.bpm;
  }
}

TEST(OscParameters, NameTheOtherValuesAsAvatarsExpectThemAndTypeThemSo) {
  EXPECT_EQ(connected_parameter(link_events::avatar_prefix, true), at("isHRConnected", true));
  EXPECT_EQ(battery_parameters(link_events::avatar_prefix, 64), (std::vector{at("HRBattery", 64), at("HRBatteryFloat", 0.64F)}));
  EXPECT_EQ(battery_parameters(link_events::avatar_prefix, 180), (std::vector{at("HRBattery", 100), at("HRBatteryFloat", 1.0F)}))
      << "a level beyond 100 % is a sensor's mistake";
  EXPECT_EQ(beat_parameter(link_events::avatar_prefix, false), at("isHRBeat", false));
  EXPECT_EQ(beat_toggle_parameter(link_events::avatar_prefix, true), at("HeartBeatToggle", true));
  // A prefix other than the avatars' one shows that the caller's prefix is used as given. The
  // interval goes out as a whole number of milliseconds.
  EXPECT_EQ(rr_interval_parameter("/hr/", 812), (OscMessage{"/hr/RRInterval", 812}));
}

// Takes every beat the plan holds.
std::vector<Beat> drain(BeatPlan& plan, std::size_t at_most = 64) {
  std::vector<Beat> beats;
  // The limit is needed for a plan paced by the rate: its next() keeps giving beats and would
  // never end the loop.
  while (beats.size() < at_most) {
    auto beat = plan.next();
    if (!beat) break;
    beats.push_back(*beat);
  }
  return beats;
}

TEST(BeatPlan, PlaysEachRrIntervalOnceAfterItsOwnLength) {
  BeatPlan plan;
  const std::uint16_t three[] = {1024, 512, 832};
  plan.measured(70, three);
  // A beat holds the wait before it and the interval to tell with it. Raw 832 is 812.5 ms and
  // rounds up to 813.
  EXPECT_EQ(drain(plan), (std::vector<Beat>{{milliseconds{1000}, 1000}, {milliseconds{500}, 500},
                                            {milliseconds{813}, 813}}));
  plan.measured(70, {});
  EXPECT_EQ(drain(plan), std::vector<Beat>{})
      << "once a sensor sends RR intervals, a notification without any had no beat in it";
}

TEST(BeatPlan, PacesBeatsByTheRateWhenTheSensorSendsNoIntervals) {
  BeatPlan plan;
  EXPECT_EQ(plan.next(), std::nullopt) << "no rate yet";
  plan.measured(60, {});
  // The second field is empty because a length worked out from the rate, 60000 / 60 = 1000 ms, is
  // no measured interval to pass on.
  EXPECT_EQ(drain(plan, 2), (std::vector<Beat>{{milliseconds{1000}, {}}, {milliseconds{1000}, {}}}));
  plan.measured(120, {});
  EXPECT_EQ(plan.next(), (Beat{milliseconds{500}, {}}));
  plan.measured(0, {});
  EXPECT_EQ(plan.next(), std::nullopt) << "a rate of 0 has no beats";
}

TEST(BeatPlan, ForgetsEverythingWhenTheLinkEndsAndDropsIntervalsItFellBehindOn) {
  BeatPlan plan;
  const std::uint16_t one[] = {1024};
  plan.measured(60, one);
  // Clears the interval still waiting and also the memory that this sensor sends intervals.
  // Without the second, the measurement below would give no beat.
  plan.unlinked();
  EXPECT_EQ(plan.next(), std::nullopt);
  plan.measured(60, {});
  EXPECT_EQ(plan.next(), (Beat{milliseconds{1000}, {}})) << "the next sensor may send none";

  std::vector<std::uint16_t> many(20, 512);
  // The last interval differs from the others so that it shows which end was cut: 20 go in, 16
  // stay. drain() takes up to 64, so the 16 is the plan's own limit.
  many.back() = 1024;
  plan.measured(120, many);
  const auto beats = drain(plan);
  EXPECT_EQ(beats.size(), 16u);
  EXPECT_EQ(beats.back(), (Beat{milliseconds{1000}, 1000})) << "the newest interval is kept";
}

}  // namespace
}  // namespace vantrel::outputs
