#pragma once

#include <memory>

#include "outputs/feed_server.hpp"

namespace vantrel::bench {

// The opener of a server built from the site and limits, which start(port) makes listen and
// which says why it could not.
template <typename Server>
std::variant<std::unique_ptr<outputs::FeedServer>, outputs::FeedOpenFailure> open_feed_server(
    std::uint16_t port, const outputs::FeedSite& site, const outputs::FeedLimits& limits) {
  auto server = std::make_unique<Server>(site, limits);
  if (auto failure = server->start(port)) return *failure;
  return std::unique_ptr<outputs::FeedServer>{std::move(server)};
}

// The live feed as the application runs it (its own feed output, the same routes, checks and
// messages) over the server `open` makes, on 127.0.0.1 at the port given as the one argument.
// Prints "ready" once the server listens; then each line read from standard input is one sample,
// its rate the line's number and its time stamp the moment it is read, published to every open
// event stream. Ends at the end of its input.
int serve_feed(int argc, char** argv, const outputs::FeedServerOpener& open);

}  // namespace vantrel::bench
