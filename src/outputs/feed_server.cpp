/*
 * Fails every open with a fixed reason, leaving port_taken false so that the failure is not read
 * as a port conflict.
 */
#include "outputs/feed_server.hpp"

namespace vantrel::outputs {

std::variant<std::unique_ptr<FeedServer>, FeedOpenFailure> no_feed_server(std::uint16_t,
                                                                          const FeedSite&,
                                                                          const FeedLimits&) {
  return FeedOpenFailure{false, "this system has no feed server"};
}

}  // namespace vantrel::outputs
