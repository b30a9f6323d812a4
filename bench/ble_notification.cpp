// One accepted Heart Rate Measurement notification, from its bytes to the event text: decode,
// the tray call (a tray that does nothing), the store of the latest sample under the runtime's
// lock, and the JSON of "ble://heart-rate".
#include <benchmark/benchmark.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include "async/task.hpp"
#include "ble/link_task.hpp"

namespace {

using namespace vantrel;

class IdleTray : public ble::TrayHeartRate {
public:
  void update_tray_heart_rate(std::uint16_t bpm) override { benchmark::DoNotOptimize(bpm); }
  void reset_tray_heart_rate() override {}
  void say_bluetooth_off(bool) override {}
};

// Keeps the last payload, so that building it cannot be skipped.
class LastEvent : public EventSink {
public:
  void emit(std::string_view, std::string payload_json) override { last = std::move(payload_json); }
  std::string last;
};

asio::awaitable<void> publish_all(benchmark::State& state, const ble::BleServices& services) {
  const std::string device_id = "A4:C1:38:0F:12:9E";
  const ble::Notification notification{ble::gatt::heart_rate_measurement, {0x10, 0x48, 0x00, 0x04}};
  for (auto _ : state) {
    const bool accepted = co_await ble::publish_measurement(services, device_id, notification);
    benchmark::DoNotOptimize(accepted);
  }
}

void publish_one_measurement(benchmark::State& state) {
  asio::io_context context;
  IdleTray tray;
  LastEvent events;
  const ble::BleServices services{context.get_executor(), std::make_shared<ble::SharedBleRuntime>(),
                                  nullptr, tray, events};
  async::spawn_task(context.get_executor(), publish_all(state, services));
  context.run();
  if (events.last.empty()) state.SkipWithError("nothing was published");
}
BENCHMARK(publish_one_measurement);

}  // namespace

BENCHMARK_MAIN();
