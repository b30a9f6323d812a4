#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "sessions/session_json.hpp"
#include "sessions/sqlite/sqlite_session_store.hpp"

namespace {

namespace fs = std::filesystem;
using vantrel::sessions::RecordedSample;
using vantrel::sessions::sqlite::SqliteSessionStore;

constexpr int days_in_year = 365;
constexpr int samples_per_session = 3600;  // one hour at 1 Hz
constexpr std::uint64_t day_ms = 24ull * 60 * 60 * 1000;

// One hour at one sample a second, each with one RR interval, as a chest strap sends them.
std::vector<RecordedSample> hour_of_samples(std::uint64_t started_ms) {
  std::vector<RecordedSample> samples;
  samples.reserve(samples_per_session);
  for (int i = 0; i < samples_per_session; ++i) {
    const auto bpm = static_cast<std::uint16_t>(90 + (i * 37) % 70);
    samples.push_back({started_ms + static_cast<std::uint64_t>(i) * 1000, bpm, std::nullopt,
                       {static_cast<std::uint16_t>(61440 / bpm)}});
  }
  return samples;
}

// A year of daily one-hour sessions (about 1.3 million samples) in a database of its own, made
// once per run on the disk the user's data folder is usually on.
struct YearOfSessions {
  fs::path folder = fs::temp_directory_path() / ("vantrel-bench-sessions-" + std::to_string(::getpid()));
  fs::path file = folder / "sessions.sqlite3";
  std::unique_ptr<SqliteSessionStore> store;
  std::int64_t last_id = 0;

  YearOfSessions() {
    fs::create_directories(folder);
    store = SqliteSessionStore::open(file);
    for (int day = 0; day < days_in_year; ++day) {
      const auto started = 1'767'225'600'000ull + static_cast<std::uint64_t>(day) * day_ms;
      last_id = store->begin_session(started, "C0:FF:EE:00:00:01", "Chest Strap").value();
      (void)store->append(last_id, hour_of_samples(started), {});
      (void)store->close_session(last_id);
    }
  }
  ~YearOfSessions() { fs::remove_all(folder); }

  std::uintmax_t bytes_on_disk() const {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator{folder}) total += entry.file_size();
    return total;
  }
};

YearOfSessions& year() {
  static YearOfSessions made;
  return made;
}

// What the recorder's thread spends on one sample at 1 Hz: its own transaction, committed.
// Budget: 20 µs median.
void store_one_sample(benchmark::State& state) {
  auto& data = year();
  const auto id = data.store->begin_session(2'000'000'000'000, "C0:FF:EE:00:00:01", std::nullopt).value();
  std::uint64_t time_ms = 2'000'000'000'000;
  for (auto _ : state) {
    const RecordedSample sample{time_ms += 1000, 72, std::nullopt, {853}};
    if (auto done = data.store->append(id, {&sample, 1}, {}); !done) {
      state.SkipWithError(done.error().message.c_str());
    }
  }
  (void)data.store->delete_session(id);
  state.counters["budget_us"] = 20;
}
BENCHMARK(store_one_sample)->Unit(benchmark::kMicrosecond);

// The history's list, as the page receives it. Budget: 100 ms.
void history_list(benchmark::State& state) {
  auto& data = year();
  for (auto _ : state) {
    auto list = data.store->list_sessions().value();
    vantrel::Json answer = vantrel::Json::array();
    for (const auto& session : list) answer.push_back(vantrel::sessions::to_json(session));
    benchmark::DoNotOptimize(answer.dump());
  }
  state.counters["budget_ms"] = 100;
  state.counters["db_MB"] = static_cast<double>(data.bytes_on_disk()) / 1e6;
  state.counters["db_budget_MB"] = 60;
}
BENCHMARK(history_list)->Unit(benchmark::kMillisecond);

// One hour-long session whole, as the page receives it for its chart. Budget: 100 ms.
void one_session_chart(benchmark::State& state) {
  auto& data = year();
  for (auto _ : state) {
    auto session = data.store->session(data.last_id - 180).value();
    benchmark::DoNotOptimize(vantrel::sessions::to_json(session).dump());
  }
  state.counters["budget_ms"] = 100;
}
BENCHMARK(one_session_chart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
