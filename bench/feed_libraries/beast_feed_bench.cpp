// The feed over Boost.Beast: one io_context on a thread of its own runs every connection. An
// event stream is a chunked response whose chunks are the events, each client with its own queue.
// Boost 1.74's Asio uses std::exchange without including its header.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <deque>
#include <list>
#include <thread>

#include "feed_bench_server.hpp"
#include "outputs/feed_messages.hpp"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using namespace vantrel::outputs;

// A request head past this closes the connection, as the other servers bound theirs.
constexpr std::uint32_t most_head_bytes = 64 * 1024;

// One client, from its request to either a single reply or an open stream. Its handlers run on the
// context's thread, so its members need no lock. Each pending operation holds a shared pointer to
// the connection, which keeps the socket and buffers alive even after the server has dropped it
// from its list.
class Connection : public std::enable_shared_from_this<Connection> {
public:
  Connection(tcp::socket socket, const FeedSite& site, const FeedLimits& limits)
      : socket_(std::move(socket)), site_(site), backlog_(limits.most_messages_behind) {
    parser_.header_limit(most_head_bytes);
  }

  // Needs a shared pointer to own the object already, so the constructor cannot do this itself.
  void start() {
    http::async_read(socket_, buffer_, parser_, [self = shared_from_this()](auto error, std::size_t) {
      if (!error) self->answer();
    });
  }

  bool streaming() const { return streaming_ && socket_.is_open(); }
  bool open() const { return socket_.is_open(); }

  void send(const std::string& event) {
    // Everything queued before was written: the client reads.
    if (backlog_.falls_behind(waiting_.empty())) return close();
    // A write in flight keeps its event at the front until it completes. A size of 1 therefore
    // means that none is running and one must be started; otherwise the completion handler goes on
    // to this event.
    waiting_.push_back(event);
    if (waiting_.size() == 1) write_next();
  }

  // Closing cancels the pending read and write, whose handlers then call this again. The repeat
  // does no harm, as errors are ignored.
  void close() {
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

private:
  static std::optional<std::string> header(const http::request<http::empty_body>& request,
                                           http::field name) {
    const auto found = request.find(name);
    if (found == request.end()) return std::nullopt;
    return std::string{found->value()};
  }

  void answer() {
    const auto& request = parser_.get();
    // A view into the parser's request, cut at the query: "/events?x=1" is looked up as "/events",
    // and a target without '?' stays whole.
    const std::string_view target{request.target().data(), request.target().size()};
    auto answer = site_.answer({std::string{request.method_string()},
                                std::string{target.substr(0, target.find('?'))},
                                header(request, http::field::host), header(request, http::field::origin)});
    if (answer.stream) return open_stream(answer);

    // The write only refers to the response, so its handler shares ownership until the last byte
    // is out.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), request.version(), std::move(answer.body));
    add_headers(*response, answer);
    response->keep_alive(false);
    // Derives Content-Length from the body, which must be in place by now.
    response->prepare_payload();
    http::async_write(socket_, *response, [self = shared_from_this(), response](auto, std::size_t) {
      self->close();
    });
  }

  template <typename Response>
  static void add_headers(Response& response, const FeedAnswer& answer) {
    // insert() keeps repeated names as separate lines, whereas set() below replaces a content type
    // already among the headers.
    for (const auto& [name, value] : answer.headers) response.insert(name, value);
    if (!answer.content_type.empty()) response.set(http::field::content_type, answer.content_type);
  }

  void open_stream(FeedAnswer& answer) {
    answer.content_type = "text/event-stream";
    head_ = std::make_unique<http::response<http::empty_body>>(http::status::ok, parser_.get().version());
    add_headers(*head_, answer);
    head_->chunked(true);
    // The serializer refers to the head, and the write to the serializer, so both are members and
    // not locals.
    serializer_ = std::make_unique<http::response_serializer<http::empty_body>>(*head_);
    streaming_ = true;
    http::async_write_header(socket_, *serializer_, [self = shared_from_this()](auto error, std::size_t) {
      if (error) return self->close();
      self->write_next();
    });
    watch_for_end();
    // The head is still being written here, so these events only queue up; the head's handler
    // sends the first one. They pass the same backlog check as published events.
    send(event_stream_opening());
    for (const auto& message : answer.greeting) send(event_stream_event(message));
  }

  // A client sends nothing more on an event stream; a read ends when it goes.
  void watch_for_end() {
    // Without a pending read, a client that leaves a quiet feed would go unnoticed until the next
    // event is written.
    socket_.async_read_some(asio::buffer(ignored_), [self = shared_from_this()](auto error, std::size_t) {
      if (error) return self->close();
      self->watch_for_end();
    });
  }

  // One chunk at a time, in order; the head goes first.
  void write_next() {
    if (waiting_.empty() || !serializer_->is_header_done() || !socket_.is_open()) return;
    // The chunk points into the front string and does not copy it. Appending to a deque leaves its
    // elements in place, so send() may queue more meanwhile, but the front may be popped only in
    // the handler.
    asio::async_write(socket_, http::make_chunk(asio::buffer(waiting_.front())),
                      [self = shared_from_this()](auto error, std::size_t) {
                        if (error) return self->close();
                        self->waiting_.pop_front();
                        self->write_next();
                      });
  }

  tcp::socket socket_;
  const FeedSite& site_;
  boost::beast::flat_buffer buffer_;
  http::request_parser<http::empty_body> parser_;
  std::unique_ptr<http::response<http::empty_body>> head_;
  std::unique_ptr<http::response_serializer<http::empty_body>> serializer_;
  std::deque<std::string> waiting_;
  std::array<char, 512> ignored_;
  FeedBacklog backlog_;
  bool streaming_ = false;
};

// Callers stay on their own threads: publish() and the destructor post their work to the context,
// whose single thread alone touches the connections once it runs.
class BeastFeedServer final : public FeedServer {
public:
  BeastFeedServer(const FeedSite& site, const FeedLimits& limits)
      : site_(site), limits_(limits), acceptor_(context_) {}

  ~BeastFeedServer() override {
    // The context is not stopped: run() returns when closing the acceptor and the sockets has left
    // it without work.
    asio::post(context_, [this] {
      acceptor_.close();
      for (auto& connection : connections_) connection->close();
    });
    thread_.join();
  }
  BeastFeedServer(const BeastFeedServer&) = delete;
  BeastFeedServer& operator=(const BeastFeedServer&) = delete;

  std::optional<FeedOpenFailure> start(std::uint16_t port) {
    boost::system::error_code error;
    const tcp::endpoint loopback{asio::ip::address_v4::loopback(), port};
    acceptor_.open(loopback.protocol(), error);
    // Each step runs only if those before it succeeded, so the error reported is the first. The
    // address option must be set before the bind to count.
    if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(loopback, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return FeedOpenFailure{error == asio::error::address_in_use, error.message()};
    // Must come before the thread starts, since run() returns at once when nothing is pending.
    accept();
    thread_ = std::thread([this] { context_.run(); });
    return std::nullopt;
  }

  void publish(std::string message) override {
    // The event text is built once, on the caller's thread, and each stream queues its own copy.
    asio::post(context_, [this, event = event_stream_event(message)] {
      connections_.remove_if([](const auto& connection) { return !connection->open(); });
      for (auto& connection : connections_) {
        // send() may close a client that lags, but it stays in the list until a later sweep, so
        // the loop's iterator remains valid.
        if (connection->streaming()) connection->send(event);
      }
    });
  }

private:
  void accept() {
    acceptor_.async_accept([this](auto error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      connections_.remove_if([](const auto& connection) { return !connection->open(); });
      // Closed connections were swept just above and do not count. At the limit the new socket is
      // closed as it goes out of scope, without a reply.
      if (!error && connections_.size() < limits_.most_connections) {
        auto connection = std::make_shared<Connection>(std::move(socket), site_, limits_);
        connections_.push_back(connection);
        connection->start();
      }
      accept();
    });
  }

  const FeedSite& site_;
  FeedLimits limits_;
  // The 1 tells Asio that a single thread runs the context; posting from others remains allowed.
  // It is declared before the acceptor and the connections, which use it and must be destroyed
  // first.
  asio::io_context context_{1};
  tcp::acceptor acceptor_;
  // On the context's thread only; a connection leaves once its socket is closed.
  std::list<std::shared_ptr<Connection>> connections_;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  return vantrel::bench::serve_feed(argc, argv, vantrel::bench::open_feed_server<BeastFeedServer>);
}
