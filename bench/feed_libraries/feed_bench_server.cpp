/*
 * Drives a feed server from standard input so that an outside program can measure it. The port is
 * checked, the feed switched on, and its state read before readiness is announced; after that each
 * line becomes one published sample. A bad argument or line ends with 2, a failed start with 1.
 */
#include "feed_bench_server.hpp"

#include <chrono>
#include <charconv>
#include <iostream>
#include <string>

#include "outputs/feed_output.hpp"

namespace vantrel::bench {
namespace {

std::uint64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

template <typename Number>
bool parse(std::string_view text, Number& number) {
  // Parsing stops at the first foreign character, so the end is compared too: "72x" is refused, as
  // are an empty line and, for 16 bits, 70000.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

int serve_feed(int argc, char** argv, const outputs::FeedServerOpener& open) {
  std::uint16_t port = 0;
  if (argc != 2 || !parse(argv[1], port) || port == 0) {
    std::cerr << "usage: " << argv[0] << " PORT\n";
    return 2;
  }
  outputs::FeedOutput feed{open, {}};
  feed.apply({.enabled = true, .port = port});
  if (const auto state = feed.state(); !state.running) {
    std::cerr << state.error.value_or("the feed did not start") << '\n';
    return 1;
  }
  std::cout << "ready" << std::endl;

  for (std::string line; std::getline(std::cin, line);) {
    std::uint16_t bpm = 0;
    if (!parse(line, bpm)) {
      std::cerr << "not a rate: " << line << '\n';
      return 2;
    }
    const auto stamp = now_ms();
    feed.measured({bpm, stamp, "bench-sensor"}, {{}, stamp, "bench-sensor"});
  }
  return 0;
}

}  // namespace vantrel::bench
