#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "outputs/outputs.hpp"

namespace {

namespace fs = std::filesystem;

// A receiver that takes every datagram at once: what is measured is the link thread's share.
class DiscardingSender : public vantrel::outputs::OscSender {
public:
  vantrel::Result<vantrel::Done> send(const vantrel::outputs::OscMessage&) override {
    return vantrel::Done{};
  }
};

// A feed server that takes every message at once. The real one (libsoup's) adds a lock and a
// queue push per message, and a wake of its thread when that thread is idle.
class DiscardingFeedServer : public vantrel::outputs::FeedServer {
public:
  void publish(std::string) override {}
};

// What one sample costs the Bluetooth thread with every output on: each output notes it and
// hands its work to its own thread, which writes and sends meanwhile. The budget is 10 µs.
void every_output_on_the_link_thread(benchmark::State& state) {
  const auto folder = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  {
    vantrel::outputs::OutputSettings settings;
    settings.osc.enabled = true;
    settings.text_file = {true, folder / "heart-rate.txt"};
    settings.feed.enabled = true;
    vantrel::outputs::Outputs outputs{
        settings, [](const std::string&, std::uint16_t)
                      -> vantrel::Result<std::unique_ptr<vantrel::outputs::OscSender>> {
          return std::unique_ptr<vantrel::outputs::OscSender>{std::make_unique<DiscardingSender>()};
        },
        [](std::uint16_t, const vantrel::outputs::FeedSite&, const vantrel::outputs::FeedLimits&)
            -> std::variant<std::unique_ptr<vantrel::outputs::FeedServer>,
                            vantrel::outputs::FeedOpenFailure> {
          return std::unique_ptr<vantrel::outputs::FeedServer>{
              std::make_unique<DiscardingFeedServer>()};
        }};
    const vantrel::HeartRateSample sample{72, 1000, "AA:BB:CC:DD:EE:FF"};
    const vantrel::HeartRateDetail detail{{std::nullopt, {832}}, 1000, "AA:BB:CC:DD:EE:FF"};
    for (auto _ : state) outputs.measured(sample, detail);
  }
  fs::remove_all(folder);
}
BENCHMARK(every_output_on_the_link_thread);

}  // namespace

BENCHMARK_MAIN();
