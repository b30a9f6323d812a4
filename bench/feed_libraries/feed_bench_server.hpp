#pragma once

#include "outputs/feed_server.hpp"

namespace vantrel::bench {

// The live feed as the application runs it (its own feed output, the same routes, checks and
// messages) over the server `open` makes, on 127.0.0.1 at the port given as the one argument.
// Prints "ready" once the server listens; then each line read from standard input is one sample,
// its rate the line's number and its time stamp the moment it is read, published to every open
// event stream. Ends at the end of its input.
int serve_feed(int argc, char** argv, const outputs::FeedServerOpener& open);

}  // namespace vantrel::bench
