#pragma once

#include <libsoup/soup.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantrel::platform::linux_feed {

// Every connection a server holds, by the client's address and port, until libsoup lets it go.
// libsoup gives a request no socket when the connection was handed to it, and the server needs
// one: to count connections and to see whether a client still reads.
class FeedConnections : public std::enable_shared_from_this<FeedConnections> {
public:
  // Keeps the connection until it is finalised.
  void hold(GSocketConnection* connection);
  std::size_t count() const;
  // The socket a request came on; none once its connection has gone.
  GSocket* socket_of(SoupServerMessage* message) const;

private:
  static std::string key_of(GSocketAddress* address);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, GSocket*> sockets_;
};

}  // namespace vantrel::platform::linux_feed
