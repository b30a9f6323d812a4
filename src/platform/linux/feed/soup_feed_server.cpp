/*
 * Runs an HTTP server on a thread with its own GLib main context and passes it messages from other
 * threads. `start` waits until `listen` has bound the port. A connection then goes through
 * `incoming`, which counts it, and its request through `check`, which answers it or keeps a
 * `FeedAnswer` for `open_event_stream` or `open_socket` to add the client to `streams_`. `publish`
 * queues a message and wakes `deliver`, which sends the queue to the streams. The queue and its
 * flag are shared under `mutex_`; the libsoup objects stay on the server's thread.
 */
#include "platform/linux/feed/soup_feed_server.hpp"

#include <libsoup/soup.h>

#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/linux/feed/feed_connections.hpp"
#include "platform/linux/feed/feed_streams.hpp"

namespace vantrel::platform::linux_feed {
namespace {

using outputs::FeedOpenFailure;

// Messages waiting for the server's thread. Should it ever stall this long, the oldest go: the
// newer ones carry the rate anyway.
constexpr std::size_t most_waiting_messages = 1024;
// Connections past twice the limit are closed unanswered; up to it they are told 503.
constexpr std::size_t refused_past_limit = 2;

// The first marks a socket, which `check` can find again from a request; the second holds a
// `FeedAnswer` on the request's message.
constexpr const char* over_limit_key = "vantrel-feed-over-limit";
constexpr const char* answer_key = "vantrel-feed-answer";

std::optional<std::string> header(SoupServerMessage* message, const char* name) {
  const char* value = soup_message_headers_get_one(soup_server_message_get_request_headers(message), name);
  return value ? std::optional<std::string>{value} : std::nullopt;
}

outputs::FeedRequest request_of(SoupServerMessage* message) {
  return {soup_server_message_get_method(message), g_uri_get_path(soup_server_message_get_uri(message)),
          header(message, "Host"), header(message, "Origin")};
}

// `site` is kept by reference and asked on the server's thread, so it must outlive this object.
class SoupFeedServer final : public outputs::FeedServer {
public:
  SoupFeedServer(const outputs::FeedSite& site, const outputs::FeedLimits& limits)
      : site_(site), limits_(limits), context_(g_main_context_new()),
        loop_(g_main_loop_new(context_, FALSE)) {}

  ~SoupFeedServer() override {
    if (thread_.joinable()) {
      // The quit is queued on the context, which the server's thread owns from before `start`
      // returns, so it runs inside the loop. Called directly before `g_main_loop_run` had begun,
      // it would be lost and the join would never return.
      g_main_context_invoke(context_, [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      }, loop_);
      thread_.join();
    }
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  SoupFeedServer(const SoupFeedServer&) = delete;
  SoupFeedServer& operator=(const SoupFeedServer&) = delete;

  std::optional<FeedOpenFailure> start(std::uint16_t port) {
    std::promise<std::optional<FeedOpenFailure>> started;
    auto result = started.get_future();
    thread_ = std::thread([this, port, &started] { serve(port, started); });
    auto failure = result.get();
    if (failure) thread_.join();
    return failure;
  }

  // One `deliver` is asked for per batch: three messages published before it runs make one wake-up
  // and a queue of three. With 1024 waiting, the next message pushes out the oldest and the size
  // stays 1024. Callers must not be on the server's own thread: there `g_main_context_invoke`
  // would run `deliver` at once, with `mutex_` still held.
  void publish(std::string message) override {
    std::lock_guard lock{mutex_};
    if (waiting_.size() >= most_waiting_messages) waiting_.pop_front();
    waiting_.push_back(std::move(message));
    if (delivery_asked_) return;
    delivery_asked_ = true;
    g_main_context_invoke(context_, &SoupFeedServer::deliver, this);
  }

private:
  void serve(std::uint16_t port, std::promise<std::optional<FeedOpenFailure>>& started) {
    // GIO and libsoup attach their sources to the thread's default context, so this comes before
    // `listen` for the callbacks to run on this loop.
    g_main_context_push_thread_default(context_);
    auto failure = listen(port);
    started.set_value(failure);
    // Callbacks are dispatched only from here on, so `incoming` finds `server_` and its handlers
    // in place.
    if (!failure) g_main_loop_run(loop_);
    close();
    g_main_context_pop_thread_default(context_);
  }

  std::optional<FeedOpenFailure> listen(std::uint16_t port) {
    service_ = g_socket_service_new();
    if (auto failure = listen_on("127.0.0.1", port, true)) return failure;
    // A system without IPv6 is served on 127.0.0.1 alone; ::1 held by another program is not.
    if (auto failure = listen_on("::1", port, false)) return failure;

    server_ = soup_server_new(nullptr, nullptr);
    // libsoup uses the most specific entry for a path, so "/ws" needs `check` registered on it
    // too; the one on the null path would not run for it.
    for (const char* path : {static_cast<const char*>(nullptr), "/ws"}) {
      soup_server_add_early_handler(server_, path, &SoupFeedServer::check, this, nullptr);
    }
    soup_server_add_handler(server_, nullptr, &SoupFeedServer::open_event_stream, this, nullptr);
    soup_server_add_websocket_handler(server_, "/ws", nullptr, nullptr, &SoupFeedServer::open_socket,
                                      this, nullptr);
    g_signal_connect(service_, "incoming", G_CALLBACK(&SoupFeedServer::incoming), this);
    g_socket_service_start(service_);
    return std::nullopt;
  }

  std::optional<FeedOpenFailure> listen_on(const char* host, std::uint16_t port, bool required) {
    GSocketAddress* address = g_inet_socket_address_new_from_string(host, port);
    GError* error = nullptr;
    const bool listening = g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address,
                                                         G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                                         nullptr, nullptr, &error);
    g_object_unref(address);
    if (listening) return std::nullopt;
    // An address in use fails for either host. Other errors fail only a required one, so ::1
    // without IPv6 counts as success.
    const bool taken = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_ADDRESS_IN_USE);
    FeedOpenFailure failure{taken, error->message};
    g_error_free(error);
    if (!taken && !required) return std::nullopt;
    return failure;
  }

  void close() {
    // Streams go first, while the server they write through still exists; a `deliver` run by the
    // loop below finds `streams_` null and leaves.
    streams_.reset();
    if (server_) {
      soup_server_disconnect(server_);
      g_object_unref(server_);
    }
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
    while (g_main_context_iteration(context_, FALSE)) {
    }
  }

  // Every connection is counted until libsoup lets it go. Past the limit it is answered 503;
  // past twice the limit it is closed at once, so that no number of them holds the thread.
  static gboolean incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
    auto& server = *static_cast<SoupFeedServer*>(self);
    const auto most = server.limits_.most_connections;
    // Counted without the new connection. With a limit of 10, live counts of 0 to 9 are served, 10
    // to 19 get the mark that makes `check` answer 503, and from 20 on the connection is dropped,
    // as nothing here keeps a reference to it.
    const auto live = server.connections_->count();
    if (live >= most * refused_past_limit) return TRUE;
    if (live >= most) {
      g_object_set_data(G_OBJECT(g_socket_connection_get_socket(connection)), over_limit_key,
                        GINT_TO_POINTER(1));
    }
    server.connections_->hold(connection);
    GSocketAddress* local = g_socket_connection_get_local_address(connection, nullptr);
    GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr);
    soup_server_accept_iostream(server.server_, G_IO_STREAM(connection), local, remote, nullptr);
    if (local) g_object_unref(local);
    if (remote) g_object_unref(remote);
    return TRUE;
  }

  // Once the request line and headers are in: the feed decides. Plain answers are given here;
  // a stream's answer waits on the request for the handler that opens it.
  static void check(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
    auto& server = *static_cast<SoupFeedServer*>(self);
    auto* headers = soup_server_message_get_response_headers(message);
    GSocket* socket = server.connections_->socket_of(message);
    if (!socket || g_object_get_data(G_OBJECT(socket), over_limit_key)) {
      soup_message_headers_replace(headers, "Connection", "close");
      return soup_server_message_set_status(message, SOUP_STATUS_SERVICE_UNAVAILABLE, nullptr);
    }
    auto answer = server.site_.answer(request_of(message));
    for (const auto& [name, value] : answer.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    // No status is set for a stream, since libsoup skips the later handlers once an early one has
    // set it. The message owns the kept answer and deletes it when finalised.
    if (answer.stream) {
      g_object_set_data_full(G_OBJECT(message), answer_key, new outputs::FeedAnswer(std::move(answer)),
                             [](gpointer kept) { delete static_cast<outputs::FeedAnswer*>(kept); });
      return;
    }
    soup_server_message_set_status(message, answer.status, nullptr);
    if (!answer.content_type.empty()) {
      soup_server_message_set_response(message, answer.content_type.c_str(), SOUP_MEMORY_COPY,
                                       answer.body.data(), answer.body.size());
    }
  }

  // Null when `check` kept nothing or kept an answer for the other route. The result lives no
  // longer than the message.
  static const outputs::FeedAnswer* kept_answer(SoupServerMessage* message, outputs::FeedRoute route) {
    const auto* answer = static_cast<outputs::FeedAnswer*>(g_object_get_data(G_OBJECT(message), answer_key));
    return answer && answer->stream == route ? answer : nullptr;
  }

  static void open_event_stream(SoupServer*, SoupServerMessage* message, const char*, GHashTable*,
                                gpointer self) {
    auto& server = *static_cast<SoupFeedServer*>(self);
    const auto* answer = kept_answer(message, outputs::FeedRoute::events);
    GSocket* socket = server.connections_->socket_of(message);
    if (!answer || !socket) return soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    server.streams_->add_event_stream(message, socket, answer->greeting);
  }

  static void open_socket(SoupServer*, SoupServerMessage* message, const char*,
                          SoupWebsocketConnection* socket, gpointer self) {
    auto& server = *static_cast<SoupFeedServer*>(self);
    const auto* answer = kept_answer(message, outputs::FeedRoute::socket);
    GSocket* connection = server.connections_->socket_of(message);
    if (!answer || !connection) {
      // The handshake is already over, so refusing means closing the WebSocket; an HTTP status can
      // no longer be sent.
      return soup_websocket_connection_close(socket, SOUP_WEBSOCKET_CLOSE_POLICY_VIOLATION, nullptr);
    }
    server.streams_->add_socket(socket, connection, answer->greeting);
  }

  static gboolean deliver(gpointer self) {
    auto& server = *static_cast<SoupFeedServer*>(self);
    if (!server.streams_) return G_SOURCE_REMOVE;
    std::deque<std::string> messages;
    {
      // Flag and queue change under one lock, so a message published after the swap asks for a new
      // delivery. Sending happens outside it and does not hold up `publish`.
      std::lock_guard lock{server.mutex_};
      messages.swap(server.waiting_);
      server.delivery_asked_ = false;
    }
    for (const auto& message : messages) server.streams_->send(message);
    return G_SOURCE_REMOVE;
  }

  const outputs::FeedSite& site_;
  outputs::FeedLimits limits_;
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;

  std::mutex mutex_;
  std::deque<std::string> waiting_;
  bool delivery_asked_ = false;

  // On the server's thread only.
  GSocketService* service_ = nullptr;
  SoupServer* server_ = nullptr;
  std::unique_ptr<FeedStreams> streams_ = std::make_unique<FeedStreams>(limits_.most_messages_behind);
  // Shared, as the callbacks on the connections keep the registry alive even after this server has
  // gone.
  std::shared_ptr<FeedConnections> connections_ = std::make_shared<FeedConnections>();
};

}  // namespace

std::variant<std::unique_ptr<outputs::FeedServer>, FeedOpenFailure> open_soup_feed_server(
    std::uint16_t port, const outputs::FeedSite& site, const outputs::FeedLimits& limits) {
  auto server = std::make_unique<SoupFeedServer>(site, limits);
  if (auto failure = server->start(port)) return *failure;
  return std::unique_ptr<outputs::FeedServer>{std::move(server)};
}

}  // namespace vantrel::platform::linux_feed
