/*
 * Decides for each request whether it is answered and by which route. The checks run in a fixed
 * order: host, origin, method, path. A request from a foreign host or origin therefore gets a 403
 * and learns nothing about which paths exist.
 */
#include "outputs/feed_requests.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/text.hpp"

namespace vantrel::outputs {
namespace {

constexpr std::array<std::string_view, 3> loopback_hosts{"127.0.0.1", "localhost", "[::1]"};

// Compares lengths as well as the ending, so "x.localhost:8080" does not pass for "localhost:8080"
// (9 + 5 characters). The name may be in any letter case, and the port must be written out.
bool is_own_host(std::string_view host, std::uint16_t port) {
  const auto suffix = ":" + std::to_string(port);
  return std::ranges::any_of(loopback_hosts, [&](std::string_view name) {
    return host.size() == name.size() + suffix.size() && host.ends_with(suffix) &&
           text::to_lower_case(host.substr(0, name.size())) == name;
  });
}

bool is_own_origin(std::string_view origin, std::uint16_t port) {
  return origin.starts_with("http://") && is_own_host(origin.substr(7), port);
}

std::optional<FeedRoute> route_of(std::string_view path) {
  if (path == "/overlay") return FeedRoute::overlay;
  if (path == "/events") return FeedRoute::events;
  if (path == "/ws") return FeedRoute::socket;
  if (path == "/latest.json") return FeedRoute::latest;
  if (path == "/metrics") return FeedRoute::metrics;
  if (path.starts_with("/assets/")) return FeedRoute::page_file;
  return std::nullopt;
}

}  // namespace

FeedRouting route_feed_request(const FeedRequest& request, std::uint16_t port,
                               const std::vector<std::string>& allowed_origins) {
  // The Host header is required: a web page whose own name resolves to this machine still sends
  // that name, and is refused here.
  if (!request.host || !is_own_host(*request.host, port)) return {403};
  FeedHeaders headers;
  // A request without an Origin header passes, as programs other than browsers send none.
  if (request.origin && !is_own_origin(*request.origin, port)) {
    // Allowed origins are compared character by character, so scheme, port and letter case must
    // match the setting.
    if (std::ranges::find(allowed_origins, *request.origin) == allowed_origins.end()) return {403};
    // The origin is echoed, so the answer differs by origin; Vary tells caches so.
    headers = {{"Access-Control-Allow-Origin", *request.origin}, {"Vary", "Origin"}};
  }
  if (request.method != "GET") return {405, std::nullopt, {{"Allow", "GET"}}};
  const auto route = route_of(request.path);
  if (!route) return {404};
  return {200, route, std::move(headers)};
}

}  // namespace vantrel::outputs
