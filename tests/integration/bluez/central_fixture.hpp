/*
 * Runs a real BlueZ central against a simulated BlueZ and lets a plain, blocking test drive its
 * coroutines. Two threads run the io_context; run posts a coroutine there and blocks the test
 * until the result is in, and the other helpers are built on it. Tests act on the simulator
 * through bluez_ and watch the effect through central_. A peripheral has to be discovered, then
 * linked, before its characteristics can be looked up.
 */
#pragma once

// A BlueZ central against the simulated BlueZ, with runtime threads to drive it from a test.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/linux/bluez/bluez_central.hpp"
#include "simulated_bluez.hpp"

namespace vantrel::testing {

using namespace std::chrono_literals;

inline constexpr ble::AdapterHandle hci0{"hci0"};
inline constexpr ble::DeviceAddress strap_address{0xC0, 0x00, 0x00, 0x00, 0x00, 0x01};
inline constexpr ble::DeviceAddress nameless_address{0xC0, 0x00, 0x00, 0x00, 0x00, 0x02};
inline constexpr ble::DeviceAddress indicating_address{0xC0, 0x00, 0x00, 0x00, 0x00, 0x03};
inline constexpr ble::DeviceAddress lamp_address{0xC0, 0x00, 0x00, 0x00, 0x00, 0x04};
inline constexpr ble::DeviceAddress slow_address{0xC0, 0x00, 0x00, 0x00, 0x00, 0x05};
inline const ble::PeripheralHandle strap{hci0, strap_address};
inline const ble::PeripheralHandle nameless{hci0, nameless_address};
inline const ble::PeripheralHandle indicating{hci0, indicating_address};
inline const ble::PeripheralHandle slow_resolver{hci0, slow_address};
// The simulator is addressed by text and the central by bytes, so this must stay the same address
// as strap_address.
inline const std::string strap_text = "C0:00:00:00:00:01";

class CentralFixture : public ::testing::Test {
protected:
  explicit CentralFixture(std::string config = "sensors.json") : config_(std::move(config)) {}

  void SetUp() override {
    // The simulator comes first, so that BlueZ is there when the central is built.
    bluez_ = std::make_unique<SimulatedBluez>(config_);
    // The work guard keeps io_.run() from returning while no coroutine is pending. With two
    // threads, coroutines may run at the same time.
    for (auto& thread : threads_) thread = std::thread([this] { io_.run(); });
    central_ = std::make_unique<platform::BluezCentral>();
  }

  void TearDown() override {
    // The central goes while the threads still run and the simulator still exists. The threads
    // must be joined before their objects are destroyed, or the program terminates. Resetting
    // bluez_ is harmless when a test has already done so.
    central_.reset();
    work_.reset();
    io_.stop();
    for (auto& thread : threads_) thread.join();
    bluez_.reset();
  }

  // Runs one coroutine on the runtime threads and gives its result.
  template <typename T>
  T run(asio::awaitable<T> work) {
    // Shared with the coroutine, which may still finish and set the value after run has timed out
    // and left.
    auto done = std::make_shared<std::promise<T>>();
    auto result = done->get_future();
    asio::co_spawn(io_, [work = std::move(work), done]() mutable -> asio::awaitable<void> {
      done->set_value(co_await std::move(work));
    }, asio::detached);
    if (result.wait_for(30s) != std::future_status::ready) throw std::runtime_error("timed out");
    return result.get();
  }

  template <typename T>
  T expect_ok(Result<T> result) {
    // Throws instead of asserting, because ASSERT macros cannot be used in a function that returns
    // a value; the exception fails the test.
    if (!result) throw std::runtime_error("unexpected error: " + result.error().message);
    return std::move(result.value());
  }

  std::string expect_error(auto result) {
    EXPECT_FALSE(result.ok());
    // On an unexpected success the empty string keeps the caller from reading an error that is not
    // there.
    return result.ok() ? std::string() : result.error().message;
  }

  // The next item of the stream that `wanted` accepts, skipping others; none when the stream
  // ends first or `limit` passes.
  template <typename T, typename Predicate>
  std::optional<T> next_matching(async::StreamReceiver<T>& stream, Predicate wanted,
                                 std::chrono::milliseconds limit = 10s) {
    return run([&]() -> asio::awaitable<std::optional<T>> {
      using namespace asio::experimental::awaitable_operators;
      // One deadline covers the whole search, so a steady flow of unwanted items does not extend
      // it.
      asio::steady_timer deadline(co_await asio::this_coro::executor, limit);
      while (true) {
        // The first to finish cancels the other; index 0 is the stream and index 1 the deadline.
        auto next = co_await (stream.next() || deadline.async_wait(asio::use_awaitable));
        if (next.index() == 1) co_return std::nullopt;
        auto item = std::get<0>(std::move(next));
        // An empty item means the stream has ended, and is returned as it is.
        if (!item || wanted(*item)) co_return item;
      }
    }());
  }

  // Connects and discovers the peripheral's services, as the core does before it subscribes.
  void link(const ble::PeripheralHandle& peripheral) {
    expect_ok(run(central_->connect(peripheral)));
    expect_ok(run(central_->discover_services(peripheral)));
  }

  ble::Characteristic characteristic(const ble::PeripheralHandle& peripheral, ble::Uuid uuid) {
    for (const auto& c : expect_ok(run(central_->characteristics(peripheral)))) {
      // Returns a copy, since the list lives only as long as the loop.
      if (c.uuid == uuid) return c;
    }
    throw std::runtime_error("no characteristic " + uuid.to_string());
  }

  // Scans until the peripherals are listed, then stops scanning.
  void discover(std::initializer_list<ble::DeviceAddress> wanted) {
    // Opened before the scan starts, so that no discovery is missed.
    auto events = expect_ok(run(central_->adapter_events(hci0)));
    expect_ok(run(central_->start_scan(hci0, {})));
    // Addresses are awaited in the order given, and events skipped while waiting for one are not
    // seen again for the next.
    for (const auto& address : wanted) {
      ASSERT_TRUE(next_matching(events, [&](const ble::AdapterEvent& e) {
        return e.kind == ble::AdapterEventKind::discovered && e.peripheral == address;
      }));
    }
    expect_ok(run(central_->stop_scan(hci0)));
  }

  std::string config_;
  std::unique_ptr<SimulatedBluez> bluez_;
  asio::io_context io_;
  // Optional so that TearDown can let go of the guard. It is built from io_, which therefore has
  // to be declared above it.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_{
      io_.get_executor()};
  std::array<std::thread, 2> threads_;
  std::unique_ptr<platform::BluezCentral> central_;
};

}  // namespace vantrel::testing
