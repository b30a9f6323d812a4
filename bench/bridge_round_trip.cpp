// The native side of one page request: decode the request text, run "frontend_debug_log"
// without its write to standard error, and encode the reply the page reads.
#include <benchmark/benchmark.h>

#include "app/dispatcher.hpp"
#include "core/arguments.hpp"
#include "core/json.hpp"
#include "core/reply_envelope.hpp"

namespace {

using namespace vantrel;

void bridge_round_trip(benchmark::State& state) {
  std::size_t written = 0;
  const app::Dispatcher dispatcher{{{"frontend_debug_log", [&](const Json& args, Reply reply) {
                                       auto message = string_argument(args, "frontend_debug_log", "message");
                                       if (!message) return reply(std::move(message).error());
                                       written += message->size();  // stands in for the line
                                       reply(Json(nullptr));
                                     }}}};
  const std::string request =
      R"({"kind":"invoke","command":"frontend_debug_log","args":{"message":"App route decision )"
      R"({\"href\":\"vantrel://localhost/index.html\",\"floatingFlag\":false}"}})";
  std::string reply_text;
  const Reply reply = [&](Result<Json> result) { reply_text = reply_envelope(result); };
  for (auto _ : state) {
    const Json parsed = parse_or_discarded(request);
    dispatcher.dispatch(parsed["command"].get_ref<const std::string&>(), parsed["args"], reply);
    benchmark::DoNotOptimize(reply_text.data());
  }
  benchmark::DoNotOptimize(written);
}
BENCHMARK(bridge_round_trip);

}  // namespace

BENCHMARK_MAIN();
