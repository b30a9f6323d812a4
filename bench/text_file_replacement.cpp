#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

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

}  // namespace

BENCHMARK_MAIN();
