#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::outputs {

// A request as the feed's server read it: the method, the path without its query, and the two
// headers the checks look at.
struct FeedRequest {
  std::string method;
  std::string path;
  std::optional<std::string> host;
  std::optional<std::string> origin;
};

enum class FeedRoute { overlay, page_file, events, socket, latest, metrics };

using FeedHeaders = std::vector<std::pair<std::string, std::string>>;

// Whether and how a request is served. Only a status of 200 has a route.
struct FeedRouting {
  int status = 200;
  std::optional<FeedRoute> route;
  // CORS headers for an origin the user listed; Allow on 405.
  FeedHeaders headers;

  bool operator==(const FeedRouting&) const = default;
};

// The checks of every request, in order:
// - Host must name the loopback address and port the feed listens on (127.0.0.1, localhost or
//   [::1]), else 403: a page of another site that renamed itself to 127.0.0.1 (DNS rebinding)
//   never reads the feed.
// - An Origin other than the feed's own and the ones the user listed gets 403: browsers apply no
//   CORS rule to WebSockets, so a page open on another site would otherwise read /ws.
// - GET only, else 405: nothing served changes state.
// - A known path, else 404.
FeedRouting route_feed_request(const FeedRequest& request, std::uint16_t port,
                               const std::vector<std::string>& allowed_origins);

}  // namespace vantrel::outputs
