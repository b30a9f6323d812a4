/*
 * Sends OSC through the real liblo sender to a real receiver on the loopback address. The first
 * tests use the sender alone: type tags, values and the error for a bad host. The last one drives
 * the whole output, with its executor running on a second thread, and judges it only by the
 * messages that arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "integration/outputs/liblo_receiver.hpp"
#include "outputs/osc_output.hpp"
#include "outputs/osc_parameters.hpp"
#include "platform/linux/osc/liblo_osc_sender.hpp"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using platform::linux_osc::open_liblo_osc_sender;

constexpr std::string_view prefix = "/avatar/parameters/";
const std::string sensor = "AA:BB:CC:DD:EE:FF";

TEST(LibloOscSender, PutsEachValueOnTheWireWithItsOscType) {
  testing::LibloReceiver receiver;
  auto sender = open_liblo_osc_sender("127.0.0.1", receiver.port());
  ASSERT_TRUE(sender.ok()) << sender.error().message;
  const struct {
    outputs::OscMessage message;
    const char* types;
  } cases[] = {
      {{"/avatar/parameters/HR", std::int32_t{72}}, "i"},
      {{"/avatar/parameters/floatHR", -0.4352941F}, "f"},
      {{"/avatar/parameters/isHRConnected", true}, "T"},
      {{"/avatar/parameters/isHRBeat", false}, "F"},
  };
  for (const auto& c : cases) ASSERT_TRUE((*sender)->send(c.message).ok());
  // Waiting for exactly four also fails if a message arrives twice. The loop below then pairs
  // messages with cases by index, so it relies on them arriving in the order sent.
  ASSERT_TRUE(receiver.wait_for([](const auto& got) { return got.size() == 4; }));
  const auto got = receiver.received();
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, cases[i].message) << i;
    EXPECT_EQ(got[i].types, cases[i].types) << i;
  }
}

TEST(LibloOscSender, RefusesAHostThatDoesNotResolveWithTheResolversReason) {
  // The .invalid top-level domain is reserved and never resolves, so the failure doesn't depend on
  // the network.
  const auto sender = open_liblo_osc_sender("no-such-host.invalid", 9000);
  ASSERT_FALSE(sender.ok());
  EXPECT_FALSE(sender.error().message.empty());
}

// The whole output on a thread of its own, as the app runs it, to a real receiver: a sensor
// that sends RR intervals once a second, three seconds long.
TEST(OscOutputThroughLiblo, SendsTheRateAndOneBeatPerRrIntervalSent) {
  testing::LibloReceiver receiver;
  asio::io_context context;
  // Without the guard, run() would return at once if the thread got there before any work was
  // posted.
  auto keep = asio::make_work_guard(context);
  outputs::OscOutput output{context.get_executor(), &open_liblo_osc_sender};
  // From here to the join only EXPECT is used: a failed ASSERT would return with the thread still
  // joinable, and its destructor would end the process.
  std::thread thread{[&] { context.run(); }};
  {
    output.apply({true, "127.0.0.1", receiver.port(), std::string{prefix}});
    output.status_changed({"Subscribed", sensor, std::nullopt});
    std::size_t intervals_sent = 0;
    for (int second = 0; second < 3; ++second) {
      // The unit is 1/1024 s: 410 * 1000 / 1024 is about 400 ms, which also matches the rate of
      // 150, as 60000 / 150 = 400.
      const std::vector<std::uint16_t> rr = {410, 410};  // 400 ms each: two beats a second
      output.measured({150, 1000, sensor}, {{std::nullopt, rr}, 1000, sensor});
      intervals_sent += rr.size();
      std::this_thread::sleep_for(1s);
    }
    // Counts only the beat messages that carry true.
    const auto beats = [&](const auto& got) {
      return std::ranges::count_if(got, [](const auto& each) {
        return each.message == outputs::beat_parameter(prefix, true);
      });
    };
    receiver.wait_for([&](const auto& got) { return std::size_t(beats(got)) >= intervals_sent; }, 3s);
    const auto got = receiver.received();
    // Three rounds of two intervals make 6, so 5 to 7 beats pass; the last beat may fall just
    // outside the window.
    EXPECT_NEAR(double(beats(got)), double(intervals_sent), 1.0);
    const auto rate = outputs::heart_rate_parameters(prefix, 150);
    for (const auto& message : rate) {
      EXPECT_TRUE(std::ranges::any_of(got, [&](const auto& each) { return each.message == message; }))
          << message.address;
    }
    EXPECT_TRUE(std::ranges::any_of(got, [](const auto& each) {
      return each.message == outputs::rr_interval_parameter(prefix, 400);
    }));
  }
  // The work guard is still held, so run() ends only through stop(); the join must follow it,
  // before output and context are destroyed.
  context.stop();
  thread.join();
}

}  // namespace
}  // namespace vantrel
