/*
 * Keeps the schedule as an absolute due time, which waiting reads and only take advances.
 */
#include "async/periodic_timer.hpp"

#include <asio/use_awaitable.hpp>

#include "async/waiters.hpp"

namespace vantrel::async {

PeriodicTimer::PeriodicTimer(const asio::any_io_executor& executor, Duration period)
    : period_(period), next_tick_(std::chrono::steady_clock::now()), timer_(executor) {}

bool PeriodicTimer::is_ready() const { return std::chrono::steady_clock::now() >= next_tick_; }

asio::awaitable<void> PeriodicTimer::ready() {
  if (!is_ready()) {
    timer_.expires_at(next_tick_);
    co_await timer_.async_wait(asio::use_awaitable);
  }
  co_await detail::throw_if_stopped();
}

// Counts from the due time, not from now: with a 1 s period, a tick due at 5 s but taken at 7.5 s
// makes 6 s due, already past.
void PeriodicTimer::take() { next_tick_ += period_; }

asio::awaitable<void> PeriodicTimer::tick() {
  co_await ready();
  take();
}

}  // namespace vantrel::async
