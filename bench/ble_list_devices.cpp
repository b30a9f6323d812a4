// The device list the pages ask for once a second while scanning, over 500 known peripherals:
// a refresh of every summary from the stack, the merge by name and the sort by signal.
#include <benchmark/benchmark.h>

#include <asio/io_context.hpp>

#include "async/task.hpp"
#include "ble/device_list.hpp"

namespace {

using namespace vantrel;

constexpr int known_peripherals = 500;

// A stack that answers at once from memory: what is measured is the core's own work.
class KnownPeripherals : public ble::Central {
public:
  KnownPeripherals() {
    for (int i = 0; i < known_peripherals; ++i) {
      // The index goes into the last two bytes, high byte first, and index_of() reads it back: 300
      // is stored as 0x01, 0x2C.
      const ble::DeviceAddress address{
          0xA4, 0xC1, 0x38, 0x00, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
      ble::PeripheralProperties properties;
      // Some names repeat in another letter case, a few peripherals are nameless.
      if (i % 10 != 0)
        properties.local_name = (i % 3 == 0 ? "BAND " : "Band ") + std::to_string(i / 2);
      // The remainder is taken before the subtraction, so the signal runs from -30 down to -99 and
      // starts again at index 70.
      properties.rssi = static_cast<std::int16_t>(-30 - i % 70);
      if (i % 4 != 0) properties.services.push_back(ble::gatt::heart_rate_service);
      // Both vectors grow in the same step, so one index finds a handle and its properties.
      peripherals_.push_back({{"hci0"}, address});
      properties_.push_back(std::move(properties));
    }
  }

  asio::awaitable<Result<std::vector<ble::PeripheralHandle>>> peripherals(
      const ble::AdapterHandle&) override {
    co_return peripherals_;
  }
  asio::awaitable<Result<std::optional<ble::PeripheralProperties>>> properties(
      const ble::PeripheralHandle& peripheral) override {
    // Copies the entry, leaving the stored one intact for the next pass. The index is not checked,
    // so the handle must be one that peripherals() gave out.
    co_return std::optional(properties_[index_of(peripheral)]);
  }
  asio::awaitable<Result<bool>> is_connected(const ble::PeripheralHandle&) override {
    co_return false;
  }

  void shut_down() noexcept override {}

  asio::awaitable<Result<std::vector<ble::AdapterHandle>>> adapters() override {
    co_return unused();
  }
  asio::awaitable<Result<ble::AdapterChanges>> adapter_changes() override { co_return unused(); }
  asio::awaitable<Result<ble::AdapterPower>> adapter_power(const ble::AdapterHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<ble::PowerSwitch>> set_adapter_power(const ble::AdapterHandle&,
                                                              bool) override {
    co_return unused();
  }
  asio::awaitable<Result<ble::AdapterEvents>> adapter_events(const ble::AdapterHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> start_scan(const ble::AdapterHandle&,
                                           const ble::ScanFilter&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> stop_scan(const ble::AdapterHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> connect(const ble::PeripheralHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> discover_services(const ble::PeripheralHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<std::vector<ble::Characteristic>>> characteristics(
      const ble::PeripheralHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> subscribe(const ble::PeripheralHandle&,
                                          const ble::Characteristic&) override {
    co_return unused();
  }
  asio::awaitable<Result<ble::Notifications>> notifications(const ble::PeripheralHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<Done>> disconnect(const ble::PeripheralHandle&) override {
    co_return unused();
  }
  asio::awaitable<Result<ble::Bytes>> read(const ble::PeripheralHandle&,
                                           const ble::Characteristic&) override {
    co_return unused();
  }

private:
  // An Error converts to each Result type above, so one function ends all the calls this stack has
  // no answer for. Should the listing come to use one of them, it gets a failure and not an
  // invented value.
  static Error unused() { return Error{"not part of this benchmark"}; }

  static std::size_t index_of(const ble::PeripheralHandle& peripheral) {
    // The bytes widen to int before the shift, so the high one is not lost: 0x01 << 8 | 0x2C is
    // 300 again.
    return static_cast<std::size_t>(peripheral.address[4] << 8 | peripheral.address[5]);
  }

  std::vector<ble::PeripheralHandle> peripherals_;
  std::vector<ble::PeripheralProperties> properties_;
};

asio::awaitable<void> cache_adapter(ble::SharedBleRuntime& runtime) {
  // The lock lasts as long as this variable, so it is released when the coroutine ends, before the
  // first listing is given the same runtime.
  const auto state = co_await runtime.lock();
  state->adapter = ble::AdapterHandle{"hci0"};
}

asio::awaitable<void> list_repeatedly(benchmark::State& state, ble::SharedBleRuntime& runtime,
                                      ble::Central& central) {
  // Done ahead of the loop, so its cost stays out of the measured time.
  co_await cache_adapter(runtime);
  std::size_t listed = 0;
  for (auto _ : state) {
    const auto devices = co_await ble::list_devices(runtime, central);
    listed = devices.size();
    benchmark::DoNotOptimize(devices.data());
  }
  state.counters["listed"] = static_cast<double>(listed);
}

void list_500_known_peripherals(benchmark::State& state) {
  asio::io_context context;
  ble::SharedBleRuntime runtime;
  KnownPeripherals central;
  async::spawn_task(context.get_executor(), list_repeatedly(state, runtime, central));
  // Runs the coroutine on this thread and returns once the context has no work left; the locals it
  // holds by reference must live until then.
  context.run();
}
BENCHMARK(list_500_known_peripherals)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
