/*
 * Writes feed messages to open clients as chunked server-sent events or as WebSocket text. Both
 * add methods record a `Stream` with its own references to the socket and the libsoup object,
 * connect `ended` to that object's end signal, then write the greeting; `send` later walks the
 * list. `ended` releases the references but only marks the entry, and the next `send` erases it.
 */
#include "platform/linux/feed/feed_streams.hpp"

#include "outputs/feed_messages.hpp"

namespace vantrel::platform::linux_feed {

FeedStreams::~FeedStreams() {
  for (auto& stream : streams_) {
    // An ended stream gave up its references in `ended`; forgetting it again would release them
    // twice.
    if (stream.ended) continue;
    g_socket_shutdown(stream.socket, TRUE, TRUE, nullptr);
    forget(stream);
  }
}

FeedStreams::Stream& FeedStreams::add(GSocket* socket, outputs::FeedBacklog backlog) {
  // A list never moves its elements, so this address can serve as the signal handler's data until
  // the entry is erased.
  return streams_.emplace_back(
      Stream{G_SOCKET(g_object_ref(socket)), nullptr, nullptr, backlog, 0, false});
}

void FeedStreams::add_event_stream(SoupServerMessage* message, GSocket* socket,
                                   const std::vector<std::string>& greeting) {
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  auto* headers = soup_server_message_get_response_headers(message);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_set_content_type(headers, "text/event-stream", nullptr);
  auto* body = soup_server_message_get_response_body(message);
  // Each event is let go once written: a stream open all day keeps nothing.
  soup_message_body_set_accumulate(body, FALSE);
  const auto opening = outputs::event_stream_opening();
  soup_message_body_append(body, SOUP_MEMORY_COPY, opening.data(), opening.size());

  auto& stream = add(socket, outputs::FeedBacklog{most_behind_});
  stream.events = SOUP_SERVER_MESSAGE(g_object_ref(message));
  stream.ended_handler = g_signal_connect(message, "finished", G_CALLBACK(&FeedStreams::ended), &stream);
  for (const auto& text : greeting) write(stream, text);
}

void FeedStreams::add_socket(SoupWebsocketConnection* websocket, GSocket* socket,
                             const std::vector<std::string>& greeting) {
  auto& stream = add(socket, outputs::FeedBacklog{most_behind_});
  stream.websocket = SOUP_WEBSOCKET_CONNECTION(g_object_ref(websocket));
  stream.ended_handler =
      g_signal_connect(websocket, "closed", G_CALLBACK(&FeedStreams::ended), &stream);
  for (const auto& text : greeting) write(stream, text);
}

void FeedStreams::send(const std::string& message) {
  streams_.remove_if([](const Stream& stream) { return stream.ended; });
  std::vector<Stream*> behind;
  for (auto& stream : streams_) {
    if (stream.ended) continue;
    // This check does not wait: it asks whether the socket would take bytes now, and the backlog
    // judges the client by that.
    const bool writable = g_socket_condition_check(stream.socket, G_IO_OUT) & G_IO_OUT;
    if (stream.backlog.falls_behind(writable)) {
      behind.push_back(&stream);
    } else {
      write(stream, message);
    }
  }
  // Shut down, the socket fails libsoup's next write and the stream ends as if the client left.
  for (auto* stream : behind) {
    if (!stream->ended) g_socket_shutdown(stream->socket, TRUE, TRUE, nullptr);
  }
}

void FeedStreams::write(Stream& stream, const std::string& message) {
  if (stream.websocket) {
    // libsoup takes text only on an open WebSocket; for one that is closing, the message is
    // dropped.
    if (soup_websocket_connection_get_state(stream.websocket) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_send_text(stream.websocket, message.c_str());
    }
    return;
  }
  const auto event = outputs::event_stream_event(message);
  soup_message_body_append(soup_server_message_get_response_body(stream.events), SOUP_MEMORY_COPY,
                           event.data(), event.size());
  // libsoup pauses a chunked response that has run out of chunks, so without this the appended
  // event would stay unsent.
  soup_server_message_unpause(stream.events);
}

void FeedStreams::ended(GObject*, gpointer data) {
  auto& stream = *static_cast<Stream*>(data);
  forget(stream);
  stream.ended = true;
}

void FeedStreams::forget(Stream& stream) {
  GObject* source = stream.events ? G_OBJECT(stream.events) : G_OBJECT(stream.websocket);
  // Disconnected while the source is surely alive: the unref below may be the last, and no later
  // signal may reach an erased stream.
  g_signal_handler_disconnect(source, stream.ended_handler);
  g_object_unref(source);
  g_object_unref(stream.socket);
}

}  // namespace vantrel::platform::linux_feed
