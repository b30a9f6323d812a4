#include <benchmark/benchmark.h>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <filesystem>
#include <string>
#include <thread>

#include "outputs/text_file_output.hpp"
#include "storage/durable_file.hpp"

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own on the disk the user's data folder is usually on.
struct ScratchFolder {
  fs::path path = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() { fs::remove_all(path); }
};

// What each sample would cost the output's thread: replaced whole, with or without waiting for
// the disk. At 20 samples a second the durable form keeps a disk busy for a value that the next
// sample replaces anyway.
void replace_heart_rate_file(benchmark::State& state, bool durably) {
  ScratchFolder folder;
  const auto path = folder.path / "heart-rate.txt";
  int bpm = 60;
  for (auto _ : state) {
    const auto text = std::to_string(bpm++ % 200) + "\n812";
    auto done = durably ? vantrel::storage::replace_file_durably(path, text)
                        : vantrel::storage::replace_file_atomically(path, text);
    if (!done) state.SkipWithError(done.error().message.c_str());
  }
}
BENCHMARK_CAPTURE(replace_heart_rate_file, atomically, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(replace_heart_rate_file, durably, true)->Unit(benchmark::kMicrosecond);

// What a sample costs the Bluetooth thread with the text file on: note the value, post a write
// unless one waits. The output's own thread writes meanwhile.
void text_file_output_on_the_link_thread(benchmark::State& state) {
  ScratchFolder folder;
  asio::io_context context;
  auto keep = asio::make_work_guard(context);
  std::thread writer{[&] { context.run(); }};
  {
    vantrel::outputs::TextFileOutput output{context.get_executor()};
    output.apply({true, folder.path / "heart-rate.txt"});
    const vantrel::HeartRateSample sample{72, 1000, "AA:BB:CC:DD:EE:FF"};
    const vantrel::HeartRateDetail detail{{std::nullopt, {832}}, 1000, "AA:BB:CC:DD:EE:FF"};
    for (auto _ : state) output.measured(sample, detail);
    keep.reset();
    context.stop();
    writer.join();
  }
}
BENCHMARK(text_file_output_on_the_link_thread);

}  // namespace

BENCHMARK_MAIN();
