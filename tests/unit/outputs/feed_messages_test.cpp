/*
 * Pins the texts that the feed hands to its clients: JSON messages, the combined latest value,
 * event-stream framing and the metrics page. Most tests build a FeedLatest with live_at, change a
 * field or two and compare the result of a formatting function with a literal. A dropped link is
 * made by changing just the state, which shows which values are withheld although they are still
 * stored. The last test covers the counter that decides when a slow client is dropped.
 */
#include <gtest/gtest.h>

#include "outputs/feed_messages.hpp"
#include "outputs/feed_metrics.hpp"
#include "outputs/feed_server.hpp"

namespace vantrel::outputs {
namespace {

const std::string strap = "AA:BB:CC:DD:EE:FF";

// Builds a subscribed link with fixed time, device and sample count, so that expected texts can be
// written as literals. The battery level stays unset for tests to fill in.
FeedLatest live_at(std::uint16_t bpm, std::vector<std::uint32_t> rr = {}) {
  FeedLatest latest;
  latest.state = connection_state::subscribed;
  latest.device_id = strap;
  latest.sample = HeartRateSample{bpm, 1700000000123, strap};
  latest.rr_intervals_ms = rr;
  // Calling back() on an empty vector is undefined, so without intervals the last one stays unset.
  if (!rr.empty()) latest.last_rr_interval_ms = rr.back();
  latest.samples_received = 42;
  return latest;
}

// These comparisons are on the compact text, so the order of the keys counts as well as their
// values. A link that is still connecting reports connected as false, like one that is
// disconnected.
TEST(FeedMessages, CarryEachSampleAndLinkChangeInOneShape) {
  EXPECT_EQ(compact(sample_message({72, 1700000000123, strap}, {812, 790})),
            R"({"type":"sample","bpm":72,"rrIntervalsMs":[812,790],"timestampMs":1700000000123,)"
            R"("deviceId":"AA:BB:CC:DD:EE:FF"})");
  EXPECT_EQ(compact(link_message(live_at(72))),
            R"({"type":"link","connected":true,"state":"Subscribed","deviceId":"AA:BB:CC:DD:EE:FF"})");
  EXPECT_EQ(compact(link_message(FeedLatest{})),
            R"({"type":"link","connected":false,"state":"Disconnected","deviceId":null})");
  FeedLatest connecting;
  connecting.state = connection_state::connecting;
  EXPECT_FALSE(link_message(connecting)["connected"]);
}

// The sensor counts in 1/1024 of a second, and the result is rounded to the nearest millisecond:
// 831 * 1000 / 1024 is about 811.5 and gives 812, where cutting off would give 811.
TEST(FeedMessages, RrIntervalsAreWholeMillisecondsOfTheSensorsUnits) {
  EXPECT_EQ(rr_intervals_in_ms({512, 1024, 831, 0}), (std::vector<std::uint32_t>{500, 1000, 812, 0}));
}

// Both sides are compared as parsed JSON, so spacing and key order don't matter here. Values not
// yet known appear as null instead of being left out.
TEST(FeedMessages, LatestJsonHoldsTheLinkTheSampleAndTheBattery) {
  auto latest = live_at(72, {812});
  latest.battery_level = 86;
  EXPECT_EQ(latest_json(latest), Json::parse(R"({
    "link": {"type": "link", "connected": true, "state": "Subscribed", "deviceId": "AA:BB:CC:DD:EE:FF"},
    "sample": {"type": "sample", "bpm": 72, "rrIntervalsMs": [812], "timestampMs": 1700000000123,
               "deviceId": "AA:BB:CC:DD:EE:FF"},
    "batteryLevel": 86, "samplesReceived": 42})"));
  EXPECT_EQ(latest_json(FeedLatest{}), Json::parse(R"({
    "link": {"type": "link", "connected": false, "state": "Disconnected", "deviceId": null},
    "sample": null, "batteryLevel": null, "samplesReceived": 0})"));
}

// The dropped link still holds its sample, but the greeting leaves it out, so a new client doesn't
// take an old heart rate for a current one. While live, the link message comes before the sample.
TEST(FeedMessages, ANewClientIsToldTheLinkAndOnlyALiveSample) {
  EXPECT_EQ(greeting_messages(live_at(72)),
            (std::vector<std::string>{compact(link_message(live_at(72))),
                                      compact(sample_message(*live_at(72).sample, {}))}));
  auto dropped = live_at(72);
  dropped.state = connection_state::disconnected;
  EXPECT_EQ(greeting_messages(dropped), std::vector<std::string>{compact(link_message(dropped))});
}

// In an event stream a blank line ends the event, hence the two line breaks. The opening asks the
// client to wait 2000 ms before it reconnects.
TEST(FeedMessages, AnEventStreamEventIsOneDataLine) {
  EXPECT_EQ(event_stream_event(R"({"bpm":72})"), "data: {\"bpm\":72}\n\n");
  EXPECT_EQ(event_stream_opening(), "retry: 2000\n\n");
}

TEST(FeedMetrics, GiveTheLiveValuesAndLeaveOutWhatIsNotKnown) {
  auto latest = live_at(72, {812});
  latest.battery_level = 86;
  EXPECT_EQ(metrics_text(latest),
            "# HELP vantrel_heart_rate_bpm The latest heart rate, in beats per minute.\n"
            "# TYPE vantrel_heart_rate_bpm gauge\n"
            "vantrel_heart_rate_bpm 72\n"
            "# HELP vantrel_rr_interval_milliseconds The latest interval between two beats, in "
            "milliseconds.\n"
            "# TYPE vantrel_rr_interval_milliseconds gauge\n"
            "vantrel_rr_interval_milliseconds 812\n"
            "# HELP vantrel_battery_level_percent The sensor's battery level as last read.\n"
            "# TYPE vantrel_battery_level_percent gauge\n"
            "vantrel_battery_level_percent 86\n"
            "# HELP vantrel_sensor_connected 1 while a sensor's heart rate is live, else 0.\n"
            "# TYPE vantrel_sensor_connected gauge\n"
            "vantrel_sensor_connected 1\n"
            "# HELP vantrel_samples_received_total Heart-rate samples received since the app "
            "started.\n"
            "# TYPE vantrel_samples_received_total counter\n"
            "vantrel_samples_received_total 42\n");

  // After a drop the heart rate and the interval vanish from the metrics, while the battery level
  // and the sample total stay, and the connected gauge turns to 0.
  auto dropped = latest;
  dropped.state = connection_state::disconnected;
  const auto text = metrics_text(dropped);
  // The leading line break and the trailing space make the search match a value line; in HELP and
  // TYPE lines the name follows a space.
  for (const auto* absent : {"\nvantrel_heart_rate_bpm ", "\nvantrel_rr_interval_milliseconds "}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  for (const auto* present : {"\nvantrel_sensor_connected 0\n", "\nvantrel_battery_level_percent 86\n",
                              "\nvantrel_samples_received_total 42\n"}) {
    EXPECT_NE(text.find(present), std::string::npos) << present;
  }
}

// The argument says whether the client could take the message. With a limit of 3, three failures
// in a row are tolerated and the fourth reports the client as behind. A success in between sets
// the count back to zero, so three more failures are tolerated after it.
TEST(FeedBacklog, DropsAClientOnlyPastTheMessagesItCouldNotTake) {
  FeedBacklog backlog{3};
  for (int sent = 0; sent < 3; ++sent) EXPECT_FALSE(backlog.falls_behind(false));
  EXPECT_FALSE(backlog.falls_behind(true)) << "a client that reads again starts from nothing";
  for (int sent = 0; sent < 3; ++sent) EXPECT_FALSE(backlog.falls_behind(false));
  EXPECT_TRUE(backlog.falls_behind(false));
}

}  // namespace
}  // namespace vantrel::outputs
