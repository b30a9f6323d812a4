#pragma once

#include <libsoup/soup.h>

#include <list>
#include <string>
#include <vector>

#include "outputs/feed_server.hpp"

namespace vantrel::platform::linux_feed {

// The open event streams and WebSockets of one server, on the server's thread only. A stream
// leaves when its client goes; a client that stopped reading is cut off (its socket shut down,
// which ends the stream through libsoup's own error path).
class FeedStreams {
public:
  explicit FeedStreams(std::size_t most_messages_behind) : most_behind_(most_messages_behind) {}
  ~FeedStreams();
  FeedStreams(const FeedStreams&) = delete;
  FeedStreams& operator=(const FeedStreams&) = delete;

  // Answers the request with an event stream that starts with `greeting`; `socket` is the
  // connection's own.
  void add_event_stream(SoupServerMessage* message, GSocket* socket,
                        const std::vector<std::string>& greeting);
  void add_socket(SoupWebsocketConnection* websocket, GSocket* socket,
                  const std::vector<std::string>& greeting);
  void send(const std::string& message);

private:
  struct Stream {
    GSocket* socket = nullptr;
    SoupServerMessage* events = nullptr;
    SoupWebsocketConnection* websocket = nullptr;
    outputs::FeedBacklog backlog;
    gulong ended_handler = 0;
    // Its client has gone; taken out of the list at the next send, never while it is walked.
    bool ended = false;
  };

  Stream& add(GSocket* socket, outputs::FeedBacklog backlog);
  static void write(Stream& stream, const std::string& message);
  static void ended(GObject* source, gpointer stream);
  static void forget(Stream& stream);

  std::size_t most_behind_;
  std::list<Stream> streams_;
};

}  // namespace vantrel::platform::linux_feed
