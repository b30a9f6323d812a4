#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>

#include "async/sleep.hpp"

namespace vantrel::async {

// Ticks every `period`, the first tick at once. A timer that falls behind delivers its missed
// ticks back to back until it has caught up. Waiting (`ready`) never consumes a tick, so it can
// be raced against other sources; `take` consumes one. Used by one task only.
class PeriodicTimer {
public:
  PeriodicTimer(const asio::any_io_executor& executor, Duration period);

  // Completes once a tick is due. Honours cancellation.
  asio::awaitable<void> ready();

  // True when a tick is due.
  bool is_ready() const;

  // Consumes the due tick.
  void take();

  // Waits for the next tick and consumes it.
  asio::awaitable<void> tick();

private:
  Duration period_;
  std::chrono::steady_clock::time_point next_tick_;
  asio::steady_timer timer_;
};

}  // namespace vantrel::async
