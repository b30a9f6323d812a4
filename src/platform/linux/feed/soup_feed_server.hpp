#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "outputs/feed_server.hpp"

namespace vantrel::platform::linux_feed {

// The feed's port over libsoup: HTTP, the event stream and WebSockets on 127.0.0.1 and ::1 (where
// the system has IPv6), served from a main context and thread of the server's own, never the
// windows' loop. A port another program holds fails here, as does 127.0.0.1 being unavailable.
std::variant<std::unique_ptr<outputs::FeedServer>, outputs::FeedOpenFailure> open_soup_feed_server(
    std::uint16_t port, const outputs::FeedSite& site, const outputs::FeedLimits& limits);

}  // namespace vantrel::platform::linux_feed
