/*
 * Checks the rules by which route_feed_request turns a method, path, Host and Origin into a
 * status, a route and headers. It is called directly with the port and the listed origins, so no
 * server or feed state is involved. The table starts from a plain GET to the loopback address and
 * varies one part or a few at a time, which makes it visible which part causes a refusal.
 */
#include <gtest/gtest.h>

#include "outputs/feed_requests.hpp"

namespace vantrel::outputs {
namespace {

// The same number is written out in the Host and Origin texts of the table, so changing it here
// means changing it there too.
constexpr std::uint16_t port = 47823;
const std::vector<std::string> listed_origins{"https://dashboard.example"};

struct RequestCase {
  const char* what;
  FeedRequest request;
  FeedRouting routing;
};

// The defaults describe a request that is served: loopback host with port, and no Origin. Passing
// nullopt as the host stands for a request without a Host header.
FeedRequest request_for(std::string path, std::optional<std::string> host = "127.0.0.1:47823",
                std::optional<std::string> origin = std::nullopt) {
  return {"GET", std::move(path), std::move(host), std::move(origin)};
}

// Expected when a listed origin is served. Vary tells caches that the answer depends on the
// Origin, so a response made for one site isn't reused for another. The feed's own page gets
// neither header, being of the same origin.
const FeedHeaders cors{{"Access-Control-Allow-Origin", "https://dashboard.example"},
                       {"Vary", "Origin"}};

// Host and Origin are compared in full: a missing or different port, a longer name or another
// scheme leads to 403, though "LocalHost" shows that case is ignored in the host. The host is
// checked before the method, so a POST under a foreign name gives 403 and not 405. A preflight
// from a listed origin gets 405 with just the Allow header. Rows such as {404} leave the route and
// the headers empty.
TEST(FeedRequests, AreServedOnlyToTheLoopbackHostByGetAndToListedOrigins) {
  const std::vector<RequestCase> cases{
      {"the overlay", request_for("/overlay"), {200, FeedRoute::overlay, {}}},
      {"a file of the page", request_for("/assets/index-1a2b.js"), {200, FeedRoute::page_file, {}}},
      {"the event stream", request_for("/events"), {200, FeedRoute::events, {}}},
      {"the WebSocket", request_for("/ws"), {200, FeedRoute::socket, {}}},
      {"the latest value", request_for("/latest.json"), {200, FeedRoute::latest, {}}},
      {"the metrics", request_for("/metrics"), {200, FeedRoute::metrics, {}}},
      {"localhost, in any case", request_for("/metrics", "LocalHost:47823"), {200, FeedRoute::metrics, {}}},
      {"IPv6 loopback", request_for("/metrics", "[::1]:47823"), {200, FeedRoute::metrics, {}}},
      {"an unknown path", request_for("/settings"), {404}},
      {"the root", request_for("/"), {404}},
      {"a path that only starts like one", request_for("/events/extra"), {404}},
      {"no Host", request_for("/metrics", std::nullopt), {403}},
      {"a rebound name", request_for("/metrics", "attacker.example:47823"), {403}},
      {"the loopback without its port", request_for("/metrics", "127.0.0.1"), {403}},
      {"another port", request_for("/metrics", "127.0.0.1:47824"), {403}},
      {"a name that only ends like ours", request_for("/metrics", "evil127.0.0.1:47823"), {403}},
      {"another loopback address", request_for("/metrics", "127.0.0.2:47823"), {403}},
      {"the feed's own page", request_for("/ws", "127.0.0.1:47823", "http://127.0.0.1:47823"),
       {200, FeedRoute::socket, {}}},
      {"the feed's own page by name", request_for("/ws", "localhost:47823", "http://localhost:47823"),
       {200, FeedRoute::socket, {}}},
      {"a listed origin", request_for("/latest.json", "127.0.0.1:47823", "https://dashboard.example"),
       {200, FeedRoute::latest, cors}},
      {"a site not listed", request_for("/ws", "127.0.0.1:47823", "https://elsewhere.example"), {403}},
      {"a listed site on another port",
       request_for("/events", "127.0.0.1:47823", "https://dashboard.example:8443"), {403}},
      {"the feed's host over https", request_for("/ws", "127.0.0.1:47823", "https://127.0.0.1:47823"),
       {403}},
      {"a page from a file", request_for("/events", "127.0.0.1:47823", "null"), {403}},
      {"a POST", {"POST", "/latest.json", "127.0.0.1:47823", std::nullopt},
       {405, std::nullopt, {{"Allow", "GET"}}}},
      {"a HEAD", {"HEAD", "/metrics", "127.0.0.1:47823", std::nullopt},
       {405, std::nullopt, {{"Allow", "GET"}}}},
      {"a listed site's preflight",
       {"OPTIONS", "/latest.json", "127.0.0.1:47823", "https://dashboard.example"},
       {405, std::nullopt, {{"Allow", "GET"}}}},
      {"a POST under a rebound name", {"POST", "/metrics", "attacker.example:47823", std::nullopt},
       {403}},
  };
  for (const auto& each : cases) {
    // The whole routing is compared, so an extra header or a route on a refused request fails the
    // case as well as a wrong status.
    EXPECT_EQ(route_feed_request(each.request, port, listed_origins), each.routing) << each.what;
  }
}

}  // namespace
}  // namespace vantrel::outputs
