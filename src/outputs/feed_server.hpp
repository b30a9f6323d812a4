#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "outputs/feed_requests.hpp"

namespace vantrel::outputs {

// How a request is answered. A stream stays open: the event stream or the WebSocket, which first
// carries `greeting` and then every message published.
struct FeedAnswer {
  int status = 200;
  FeedHeaders headers;
  std::string content_type;
  std::string body;
  std::optional<FeedRoute> stream;
  std::vector<std::string> greeting;
};

// What the server asks of the feed, on the server's own thread: the answer to each request.
class FeedSite {
public:
  virtual ~FeedSite() = default;
  virtual FeedAnswer answer(const FeedRequest& request) const = 0;
};

// The bounds a server keeps whatever its clients do.
struct FeedLimits {
  // Open connections beyond this get 503; 200 live overlays and dashboards fit.
  std::size_t most_connections = 256;
  // Messages published while a client's socket could take no more; past this the client has
  // stopped reading and is dropped, instead of its queue growing without end.
  std::size_t most_messages_behind = 64;
};

// The feed's port: an HTTP server on the loopback addresses only, on a thread of its own. Its
// HTTP library bounds the request line and headers (libsoup closes a connection whose head
// passes 64 KiB).
class FeedServer {
public:
  virtual ~FeedServer() = default;
  // Sends one message to every open stream; returns at once, whatever the clients do.
  virtual void publish(std::string message) = 0;
};

struct FeedOpenFailure {
  bool port_taken = false;
  std::string reason;
};

// Starts a server on `port` that asks `site` how to answer; the site outlives it.
using FeedServerOpener = std::function<std::variant<std::unique_ptr<FeedServer>, FeedOpenFailure>(
    std::uint16_t port, const FeedSite& site, const FeedLimits& limits)>;

// The opener of a system without a feed server: every open says so.
std::variant<std::unique_ptr<FeedServer>, FeedOpenFailure> no_feed_server(std::uint16_t port,
                                                                          const FeedSite& site,
                                                                          const FeedLimits& limits);

// Counts the messages published while a client's socket was full, and says when it has fallen
// too far behind: a client that reads again (its socket takes more) starts from nothing.
class FeedBacklog {
public:
  explicit FeedBacklog(std::size_t most_behind) : most_behind_(most_behind) {}
  // Told before each message is handed to the client; true when the client must be dropped.
  bool falls_behind(bool socket_writable) {
    behind_ = socket_writable ? 0 : behind_ + 1;
    return behind_ > most_behind_;
  }

private:
  std::size_t most_behind_;
  std::size_t behind_ = 0;
};

}  // namespace vantrel::outputs
