// The feed over libmicrohttpd: its own polling thread on epoll, every connection on it. An event
// stream is a response read from a callback; with nothing new to send the callback suspends its
// connection, and a published message resumes it.
#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "feed_bench_server.hpp"
#include "outputs/feed_messages.hpp"

namespace {

using namespace vantrel::outputs;

class MhdFeedServer final : public FeedServer {
public:
  MhdFeedServer(const FeedSite& site, const FeedLimits& limits) : site_(site), limits_(limits) {}

  ~MhdFeedServer() override {
    if (!daemon_) return;
    // A suspended connection must be resumed before the daemon stops; each then ends its stream.
    resume(waking([this] { closing_ = true; }));
    MHD_stop_daemon(daemon_);
  }
  MhdFeedServer(const MhdFeedServer&) = delete;
  MhdFeedServer& operator=(const MhdFeedServer&) = delete;

  std::optional<FeedOpenFailure> start(std::uint16_t port) {
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(port);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    daemon_ = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG,
        port, nullptr, nullptr, &MhdFeedServer::answer, this, MHD_OPTION_SOCK_ADDR, &loopback,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(limits_.most_connections), MHD_OPTION_END);
    if (!daemon_) return FeedOpenFailure{false, "libmicrohttpd could not listen on 127.0.0.1"};
    return std::nullopt;
  }

  void publish(std::string message) override {
    const auto event = event_stream_event(message);
    resume(waking([this, &event] {
      for (auto& stream : streams_) {
        // Everything handed over before was taken: the client reads.
        if (stream.backlog.falls_behind(stream.pending.empty())) {
          stream.dropped = true;
        } else {
          stream.pending += event;
        }
      }
    }));
  }

private:
  struct Stream {
    MhdFeedServer& server;
    MHD_Connection* connection;
    FeedBacklog backlog;
    std::string pending;
    bool suspended = false;
    bool dropped = false;
  };

  // Changes the streams under the lock and returns the suspended connections, now to be resumed.
  // They are resumed outside it: the daemon's thread may hold its own lock while it lets a
  // stream go. A connection stays suspended, and so open, until it is resumed.
  template <typename Change>
  std::vector<MHD_Connection*> waking(Change change) {
    std::lock_guard lock{mutex_};
    change();
    std::vector<MHD_Connection*> suspended;
    for (auto& stream : streams_) {
      if (!stream.suspended) continue;
      stream.suspended = false;
      suspended.push_back(stream.connection);
    }
    return suspended;
  }

  static void resume(const std::vector<MHD_Connection*>& connections) {
    for (auto* connection : connections) MHD_resume_connection(connection);
  }

  static MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                           const char*, const char*, size_t*, void**) {
    auto& server = *static_cast<MhdFeedServer*>(self);
    auto header = [connection](const char* name) -> std::optional<std::string> {
      const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
      return value ? std::optional<std::string>{value} : std::nullopt;
    };
    auto answer = server.site_.answer({method, url, header("Host"), header("Origin")});
    MHD_Response* response = answer.stream ? server.open_stream(connection, answer)
                                           : MHD_create_response_from_buffer(
                                                 answer.body.size(), answer.body.data(),
                                                 MHD_RESPMEM_MUST_COPY);
    for (const auto& [name, value] : answer.headers) {
      MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    if (!answer.content_type.empty()) {
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type.c_str());
    }
    const auto queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  MHD_Response* open_stream(MHD_Connection* connection, FeedAnswer& answer) {
    answer.content_type = "text/event-stream";
    std::lock_guard lock{mutex_};
    auto& stream = streams_.emplace_back(
        Stream{*this, connection, FeedBacklog{limits_.most_messages_behind},
               event_stream_opening()});
    for (const auto& message : answer.greeting) {
      stream.pending += event_stream_event(message);
    }
    return MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 16 * 1024, &MhdFeedServer::read,
                                             &stream, &MhdFeedServer::forget);
  }

  // On the daemon's thread, whenever the connection can take more of the stream.
  static ssize_t read(void* data, std::uint64_t, char* buffer, size_t most) {
    auto& stream = *static_cast<Stream*>(data);
    std::lock_guard lock{stream.server.mutex_};
    if (stream.dropped) return MHD_CONTENT_READER_END_WITH_ERROR;
    if (stream.server.closing_) return MHD_CONTENT_READER_END_OF_STREAM;
    if (stream.pending.empty()) {
      stream.suspended = true;
      MHD_suspend_connection(stream.connection);
      return 0;
    }
    const auto taken = std::min(most, stream.pending.size());
    std::memcpy(buffer, stream.pending.data(), taken);
    stream.pending.erase(0, taken);
    return static_cast<ssize_t>(taken);
  }

  // The response is let go once its connection has ended.
  static void forget(void* data) {
    auto* stream = static_cast<Stream*>(data);
    std::lock_guard lock{stream->server.mutex_};
    stream->server.streams_.remove_if([stream](const Stream& open) { return &open == stream; });
  }

  const FeedSite& site_;
  FeedLimits limits_;
  MHD_Daemon* daemon_ = nullptr;

  std::mutex mutex_;
  std::list<Stream> streams_;
  bool closing_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::serve_feed(argc, argv, vantrel::bench::open_feed_server<MhdFeedServer>);
}
