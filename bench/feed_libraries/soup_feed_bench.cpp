// The feed over libsoup 3, the application's own server: a main context on a thread of its own.
#include "feed_bench_server.hpp"
#include "platform/linux/feed/soup_feed_server.hpp"

int main(int argc, char** argv) {
  return vantrel::bench::serve_feed(argc, argv, vantrel::platform::linux_feed::open_soup_feed_server);
}
