/*
 * Drives an OscOutput through the calls a link makes and compares what a recording receiver got
 * from it. The fixture owns the executor, so work the output has posted and timers it has set
 * advance only while a test runs that executor. A test therefore goes in steps: apply settings,
 * tell link events, run for a while, then look at the receiver and at state(). Expected messages
 * mostly come from the functions in osc_parameters.hpp, so the checks here are about order, timing
 * and recovery rather than addresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <asio/io_context.hpp>
#include <functional>

#include "fakes/recording_osc_sender.hpp"
#include "outputs/osc_output.hpp"
#include "outputs/osc_parameters.hpp"
#include "unit/outputs/link_events.hpp"

namespace vantrel::outputs {
namespace {

using namespace std::chrono_literals;

const OscSettings on{true, "127.0.0.1", 9000, std::string{link_events::avatar_prefix}};

// The output on an executor the test runs, against a receiver that keeps what it gets.
struct OscOutputToARecordingReceiver : ::testing::Test {
  // Members are destroyed in reverse order, so the output goes first, while the executor it posts
  // to and the receiver behind its opener still exist. Keep this order when adding members.
  testing::RecordingOscReceiver receiver;
  asio::io_context executor;
  OscOutput output{executor.get_executor(), receiver.opener()};

  // Runs the output's work for this long; a context left without work stops, so each run
  // starts it again.
  void run_for(std::chrono::milliseconds time) {
    executor.restart();
    executor.run_for(time);
  }
  // Runs the output's work until `done` holds, for at most five seconds.
  void run_until(const std::function<bool()>& done) {
    // Short runs of 5 ms let `done` be asked often. Reaching the limit just ends the loop and
    // fails nothing, so a test has to check its condition again afterwards.
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < limit) run_for(5ms);
  }

  // Compares address and value together: a beat's true and its false are counted apart.
  std::size_t count(const OscMessage& message) const {
    return std::ranges::count(receiver.messages(), message);
  }
  void measure(std::uint16_t bpm, std::vector<std::uint16_t> rr_1024 = {}) {
    link_events::measure(output, bpm, std::move(rr_1024));
  }
  void status(const char* state) { link_events::tell_status(output, state); }
};

TEST_F(OscOutputToARecordingReceiver, OpensNothingAndSendsNothingWhileOff) {
  status(connection_state::subscribed);
  measure(72, {1024});
  output.battery_read({link_events::sensor, 80});
  // Longer than the one-second repeat of the link message and than the 1000 ms that an interval of
  // 1024 stands for, so a timer started while off would have had time to fire.
  run_for(1200ms);
  EXPECT_EQ(receiver.opened(), std::vector<std::string>{});
  EXPECT_EQ(output.state(), OutputState{});
}

TEST_F(OscOutputToARecordingReceiver, TellsTheLinkTheRateAndTheBatteryAsTheyCome) {
  output.apply(on);
  status(connection_state::subscribed);
  measure(72);
  output.battery_read({link_events::sensor, 64});
  status(connection_state::disconnected);
  // Too short for a beat to mix in: at 72 beats a minute the first would be due after about 833
  // ms.
  run_for(50ms);

  // The leading false comes from opening the receiver before the link is up: it is told at once
  // how the link stands. The true belongs to the subscription, the last false to its end.
  std::vector<OscMessage> expected{connected_parameter(link_events::avatar_prefix, false),
                                   connected_parameter(link_events::avatar_prefix, true)};
  for (auto& message : heart_rate_parameters(link_events::avatar_prefix, 72)) expected.push_back(message);
  for (auto& message : battery_parameters(link_events::avatar_prefix, 64)) expected.push_back(message);
  expected.push_back(connected_parameter(link_events::avatar_prefix, false));
  EXPECT_EQ(receiver.opened(), std::vector<std::string>{"127.0.0.1:9000"});
  EXPECT_EQ(receiver.messages(), expected);
  // `running` is about the output, not the link: it stays true after the sensor has gone.
  EXPECT_EQ(output.state(), (OutputState{true, std::nullopt}));
}

TEST_F(OscOutputToARecordingReceiver, RepeatsThatTheLinkIsUpOnceASecondUntilItEnds) {
  output.apply(on);
  status(connection_state::subscribed);
  run_until([&] { return count(connected_parameter(link_events::avatar_prefix, true)) == 3; });
  const auto received = receiver.received();
  ASSERT_EQ(count(connected_parameter(link_events::avatar_prefix, true)), 3u);
  // received[0] is the false told on opening and received[1] the first true, so the third true
  // comes two repeats, or 2 s, later. The ASSERT above makes sure these entries exist before they
  // are indexed.
  EXPECT_GE(received.back().at - received[1].at, 2s) << "repeated faster than once a second";

  status(connection_state::disconnected);
  run_for(1200ms);
  EXPECT_EQ(count(connected_parameter(link_events::avatar_prefix, true)), 3u) << "still told after the link ended";
}

TEST_F(OscOutputToARecordingReceiver, PlaysEachRrIntervalAsOneBeatSpreadOverItsLength) {
  output.apply(on);
  status(connection_state::subscribed);
  const auto sent = std::chrono::steady_clock::now();
  measure(240, {256, 256, 256});  // three beats of 250 ms in one notification
  // A beat is sent as true and then false. Waiting for the third false means the third beat is
  // over and both of its messages are there.
  run_until([&] { return count(beat_parameter(link_events::avatar_prefix, false)) == 3; });

  std::vector<std::chrono::steady_clock::time_point> beats;
  std::vector<bool> toggles;
  std::vector<OscMessage> intervals;
  for (const auto& [message, at] : receiver.received()) {
    if (message == beat_parameter(link_events::avatar_prefix, true)) beats.push_back(at);
    // These two are matched by the end of their address because the value is what the test wants
    // to see. std::get throws if the toggle is not sent as a bool.
    if (message.address.ends_with("HeartBeatToggle")) toggles.push_back(std::get<bool>(message.value));
    if (message.address.ends_with("RRInterval")) intervals.push_back(message);
  }
  ASSERT_EQ(beats.size(), 3u);
  // Intervals count in 1/1024 s, so 256 * 1000 / 1024 = 250 ms and the beats are due about 250,
  // 500 and 750 ms after the call. Just lower bounds are checked: a busy machine that stretches a
  // gap does not fail the test.
  EXPECT_GE(beats[0] - sent, 250ms);
  EXPECT_GE(beats[1] - beats[0], 250ms) << "beats came in a burst";
  EXPECT_GE(beats[2] - beats[1], 250ms) << "beats came in a burst";
  // The toggle flips once per beat and starts with true, unlike the beat parameter, which goes up
  // and down within one beat.
  EXPECT_EQ(toggles, (std::vector{true, false, true}));
  EXPECT_EQ(intervals, std::vector(3, rr_interval_parameter(link_events::avatar_prefix, 250)));
}

TEST_F(OscOutputToARecordingReceiver, PacesBeatsByTheRateWithoutIntervalsAndStopsThemWithTheLink) {
  output.apply(on);
  // No status was told before: a measurement alone is enough to start the beats. The length comes
  // from the rate, 60000 / 300 = 200 ms.
  measure(300);  // one beat every 200 ms
  run_until([&] { return count(beat_parameter(link_events::avatar_prefix, true)) == 2; });
  EXPECT_EQ(count(beat_parameter(link_events::avatar_prefix, true)), 2u);
  status(connection_state::disconnected);
  // Counted before the executor runs again, so a beat beyond this number was sent after the link
  // had ended. The 600 ms that follow would hold three more.
  const auto beats = count(beat_parameter(link_events::avatar_prefix, true));
  run_for(600ms);
  EXPECT_EQ(count(beat_parameter(link_events::avatar_prefix, true)), beats) << "beats went on after the link ended";
}

TEST_F(OscOutputToARecordingReceiver, KeepsABoundedNumberOfSamplesWaitingWhileItsThreadIsStuck) {
  for (int sample = 0; sample < 1000; ++sample) measure(72);
  // run() answers how many handlers it ran. Of the 1000 samples told while nothing ran, 64 were
  // queued and the other 936 dropped without blocking the caller. The output is still off here, so
  // no repeat or beat timer adds to the count.
  EXPECT_EQ(executor.run(), 64u) << "samples queued without bound behind a stuck thread";
  executor.restart();
  // Running the queued jobs has to give their places back, or this sample would be dropped too and
  // run() would answer 0.
  measure(73);
  EXPECT_EQ(executor.run(), 1u) << "a thread that caught up takes samples again";
}

TEST_F(OscOutputToARecordingReceiver, ShowsATargetItCannotOpenAndRecoversWhenItCan) {
  receiver.fail_opens("Name or service not known");
  output.apply({true, "no-such-host.invalid", 9000, std::string{link_events::avatar_prefix}});
  measure(72);
  run_for(50ms);
  EXPECT_EQ(output.state(),
            (OutputState{false, "OSC 目标不可用: no-such-host.invalid:9000: Name or service not known"}));
  EXPECT_EQ(receiver.messages(), std::vector<OscMessage>{});

  receiver.fail_opens(std::nullopt);
  // Applying settings makes the output open its target again. The sample told during the failure
  // is not sent late, but it did mark the link as live, hence the single true below and no heart
  // rate.
  output.apply(on);
  run_for(50ms);
  EXPECT_EQ(output.state(), (OutputState{true, std::nullopt}));
  EXPECT_EQ(receiver.messages(), std::vector{connected_parameter(link_events::avatar_prefix, true)})
      << "a receiver opened during a live link learns that it is up";
}

TEST_F(OscOutputToARecordingReceiver, ShowsAFailedSendUntilOneGoesThrough) {
  output.apply(on);
  receiver.fail_sends("Network is unreachable");
  measure(72);
  run_for(50ms);
  EXPECT_EQ(output.state(), (OutputState{false, "OSC 发送失败: Network is unreachable"}));
  // No new apply is needed here, unlike after a failed open: the next sample that goes through
  // clears the error.
  receiver.fail_sends(std::nullopt);
  measure(73);
  run_for(50ms);
  EXPECT_EQ(output.state(), (OutputState{true, std::nullopt}));
}

}  // namespace
}  // namespace vantrel::outputs
