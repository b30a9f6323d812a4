/*
 * Keeps a map from a client's address and port to the socket of its live connection. `hold` enters
 * a connection and hangs a `Held` on it, whose destroy callback takes the entry out when the
 * connection is finalised; `count` and `socket_of` read the map in between. The map owns no
 * reference, so a pointer in it is good only while its connection lives.
 */
#include "platform/linux/feed/feed_connections.hpp"

namespace vantrel::platform::linux_feed {
namespace {

constexpr const char* held_key = "vantrel-feed-held";

// Lives as long as the connection: takes it out of the registry when the connection goes, even
// after the server that counted it.
struct Held {
  std::shared_ptr<FeedConnections> connections;
  std::string key;
};

}  // namespace

std::string FeedConnections::key_of(GSocketAddress* address) {
  if (!G_IS_INET_SOCKET_ADDRESS(address)) return {};
  auto* inet = G_INET_SOCKET_ADDRESS(address);
  gchar* host = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
  std::string key = std::string{host} + " " + std::to_string(g_inet_socket_address_get_port(inet));
  g_free(host);
  return key;
}

void FeedConnections::hold(GSocketConnection* connection) {
  GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
  if (!remote) return;
  auto key = key_of(remote);
  g_object_unref(remote);
  {
    std::lock_guard lock{mutex_};
    sockets_[key] = g_socket_connection_get_socket(connection);
  }
  g_object_set_data_full(G_OBJECT(connection), held_key, new Held{shared_from_this(), key},
                         [](gpointer data) {
                           auto* held = static_cast<Held*>(data);
                           {
                             std::lock_guard lock{held->connections->mutex_};
                             held->connections->sockets_.erase(held->key);
                           }
                           // The lock has to be released before this: `held` may own the last
                           // reference to the registry, and with it the mutex.
                           delete held;
                         });
}

std::size_t FeedConnections::count() const {
  std::lock_guard lock{mutex_};
  return sockets_.size();
}

GSocket* FeedConnections::socket_of(SoupServerMessage* message) const {
  const auto key = key_of(soup_server_message_get_remote_address(message));
  std::lock_guard lock{mutex_};
  const auto found = sockets_.find(key);
  return found == sockets_.end() ? nullptr : found->second;
}

}  // namespace vantrel::platform::linux_feed
