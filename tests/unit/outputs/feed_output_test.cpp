/*
 * Runs FeedOutput against a recording server, so opening, publishing and answering can be checked
 * without a real socket. Tests first apply settings, which opens or closes the server, then feed
 * in link changes, samples, battery readings or a card style. What comes out is read in two ways:
 * published() lists the messages pushed to clients, and ask() puts a single request to the feed.
 * The state tells whether the feed runs and, if opening failed, why.
 */
#include <gtest/gtest.h>

#include "fakes/recording_feed_server.hpp"
#include "outputs/feed_messages.hpp"
#include "outputs/feed_output.hpp"
#include "unit/brotli_text.hpp"
#include "unit/outputs/link_events.hpp"

namespace vantrel::outputs {
namespace {

using namespace link_events;

const std::string overlay_html = "<!doctype html><div id=root></div>";
const std::string overlay_script = "render()";
const std::vector<std::uint8_t> overlay_html_bytes = testing::brotli(overlay_html);
const std::vector<std::uint8_t> overlay_script_bytes = testing::brotli(overlay_script);
// Assets are held brotli-compressed together with their uncompressed length. The byte vectors must
// be defined above this table, since globals in one file are initialised in order of definition.
const package::EmbeddedAsset pages[] = {
    {"/index.html", overlay_html_bytes, overlay_html.size()},
    {"/assets/index-1a2b.js", overlay_script_bytes, overlay_script.size()},
};

FeedSettings feed_on(std::uint16_t port, std::vector<std::string> origins = {}) {
  return {true, port, std::move(origins)};
}

// The port goes into the Host value and has to match the one the feed was opened on, so tests that
// move the feed to another port must pass it here too.
FeedRequest asked(std::string path, std::uint16_t port = 47823,
                std::optional<std::string> origin = std::nullopt) {
  return {"GET", std::move(path), "127.0.0.1:" + std::to_string(port), std::move(origin)};
}

Json json_of(const std::string& text) { return Json::parse(text); }

class FeedOutputTest : public ::testing::Test {
protected:
  // The server is declared before the feed because the feed is built from its opener; it is also
  // destroyed after the feed.
  testing::RecordingFeedServer server;
  FeedOutput feed{server.opener(), pages};
};

// opened() gains an entry for each opening. Changing the origins on port 47823 leaves the list at
// one entry, while moving to 47900 adds a second. Once turned off, a request gets no answer at
// all, and the state equals that of a feed that was never turned on.
TEST_F(FeedOutputTest, StaysClosedUntilTurnedOnAndClosesWhenTurnedOff) {
  feed.apply(FeedSettings{});
  EXPECT_TRUE(server.opened().empty());
  EXPECT_EQ(feed.state(), OutputState{});

  feed.apply(feed_on(47823));
  EXPECT_EQ(server.opened(), std::vector<std::uint16_t>{47823});
  EXPECT_EQ(feed.state(), (OutputState{true, std::nullopt}));

  feed.apply(feed_on(47823, {"https://dashboard.example"}));
  EXPECT_EQ(server.opened(), std::vector<std::uint16_t>{47823}) << "new origins need no new server";
  feed.apply(feed_on(47900));
  EXPECT_EQ(server.opened(), (std::vector<std::uint16_t>{47823, 47900}));

  feed.apply(FeedSettings{false, 47900, {}});
  EXPECT_EQ(server.ask(asked("/metrics", 47900)), std::nullopt);
  EXPECT_EQ(feed.state(), OutputState{});
}

// Six events give six messages, but not one for one. The repeated subscribed status is not told
// again, while the sample after the drop yields two: first a link message saying connected, then
// the sample itself.
TEST_F(FeedOutputTest, TellsEveryClientEachSampleAndEachLinkChangeInOrder) {
  feed.apply(feed_on(47823));
  tell_status(feed, connection_state::connecting);
  tell_status(feed, connection_state::subscribed);
  tell_status(feed, connection_state::subscribed);
  measure(feed, 72, {831});
  tell_status(feed, connection_state::disconnected);
  measure(feed, 75);

  std::vector<Json> kinds;
  for (const auto& message : server.published()) kinds.push_back(json_of(message));
  // The lines below index up to 5, so a wrong count has to end the test here.
  ASSERT_EQ(kinds.size(), 6u);
  EXPECT_EQ(kinds[0]["state"], "Connecting");
  EXPECT_EQ(kinds[1]["connected"], true);
  EXPECT_EQ(kinds[2], Json::parse(R"({"type": "sample", "bpm": 72, "rrIntervalsMs": [812],
                                      "timestampMs": 1000, "deviceId": "AA:BB:CC:DD:EE:FF"})"));
  EXPECT_EQ(kinds[3]["connected"], false);
  EXPECT_EQ(kinds[4]["connected"], true) << "a sample after a drop is a live link again";
  EXPECT_EQ(kinds[5]["bpm"], 75);
}

// The interval goes in as 831 sensor units and comes out as 812 milliseconds. One measured sample
// makes samplesReceived 1; the battery reading doesn't count towards it.
TEST_F(FeedOutputTest, AnswersWithTheLatestValueMetricsAndTheOverlayPage) {
  feed.apply(feed_on(47823, {"https://dashboard.example"}));
  measure(feed, 72, {831});
  feed.battery_read({sensor, 86});

  const auto latest = server.ask(asked("/latest.json"));
  ASSERT_TRUE(latest);
  EXPECT_EQ((std::pair{latest->status, latest->content_type}), (std::pair{200, std::string{"application/json"}}));
  const auto value = json_of(latest->body);
  EXPECT_EQ((std::tuple{value["sample"]["bpm"], value["batteryLevel"], value["samplesReceived"]}),
            (std::tuple{Json(72), Json(86), Json(1)}));

  const auto metrics = server.ask(asked("/metrics"));
  EXPECT_NE(metrics->body.find("\nvantrel_rr_interval_milliseconds 812\n"), std::string::npos);

  const auto overlay = server.ask(asked("/overlay"));
  // The body equals the original page text, so the compressed asset has been unpacked by the time
  // it is answered.
  EXPECT_EQ((std::tuple{overlay->status, overlay->content_type, overlay->body}),
            (std::tuple{200, std::string{"text/html"}, overlay_html}));
  EXPECT_EQ(server.ask(asked("/assets/index-1a2b.js"))->body, overlay_script);
  EXPECT_EQ(server.ask(asked("/assets/gone.js"))->status, 404);

  const auto events = server.ask(asked("/events"));
  EXPECT_EQ(events->stream, FeedRoute::events);
  EXPECT_EQ(events->greeting.size(), 2u) << "the link and the latest sample";

  const auto listed = server.ask(asked("/latest.json", 47823, "https://dashboard.example"));
  // The allowed origin is expected as the first header, and it repeats the listed origin that the
  // request named.
  EXPECT_EQ(listed->headers.front(),
            (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "https://dashboard.example"}));
  const auto unlisted = server.ask(asked("/metrics"));
  for (const auto& [name, value] : unlisted->headers) {
    EXPECT_NE(name, "Access-Control-Allow-Origin") << "no CORS header without a listed origin";
  }
  EXPECT_EQ(server.ask({"GET", "/latest.json", "attacker.example:47823", std::nullopt})->status, 403);
}

// Setting the same look twice publishes one message. A client that connects later gets the look at
// the front of its greeting, ahead of the other messages.
TEST_F(FeedOutputTest, TheCardsLookReachesOpenOverlaysAndGreetsNewOnes) {
  feed.apply(feed_on(47823));
  const auto look = Json::parse(R"({"template": "mini", "bpmColor": "#ff5a5f"})");
  feed.show_card_style(look);
  feed.show_card_style(look);
  EXPECT_EQ(server.published(), std::vector<std::string>{compact(style_message(look))})
      << "an unchanged look is told once";
  EXPECT_EQ(server.ask(asked("/ws"))->greeting.front(), compact(style_message(look)));
}

// The failure's flag selects the text: true gives the message that the port is taken and drops the
// system's wording, false gives the general message with the system's reason at the end. The
// second apply repeats the same settings yet reports the new failure, so a failed opening is tried
// again even when nothing has changed.
TEST_F(FeedOutputTest, APortTakenIsToldBesideTheSwitchAndAnotherPortServesAgain) {
  server.fail_opens(FeedOpenFailure{true, "Address already in use"});
  feed.apply(feed_on(47823));
  EXPECT_EQ(feed.state(), (OutputState{false, "端口 47823 已被其他程序占用，请换一个端口"}));
  server.fail_opens(FeedOpenFailure{false, "Permission denied"});
  feed.apply(feed_on(47823));
  EXPECT_EQ(feed.state(), (OutputState{false, "实时数据服务无法在端口 47823 启动: Permission denied"}));

  // Clearing the failure lets openings succeed again; the state must then lose its error text as
  // well as turn to running.
  server.fail_opens(std::nullopt);
  feed.apply(feed_on(47824));
  EXPECT_EQ(feed.state(), (OutputState{true, std::nullopt}));
  EXPECT_EQ(server.ask(asked("/metrics", 47824))->status, 200);
}

}  // namespace
}  // namespace vantrel::outputs
