#include <benchmark/benchmark.h>

#include <cstdint>

#include "displays/tray_icon_renderer.hpp"

namespace {

// One icon per change of value: the square, up to three glyphs with their shadows, and a fresh
// 16384-byte buffer.
void render_one_tray_icon(benchmark::State& state) {
  const auto bpm = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) {
    auto image = vantrel::displays::render_tray_icon(bpm);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(render_one_tray_icon)->Arg(8)->Arg(72)->Arg(188);

}  // namespace

BENCHMARK_MAIN();
