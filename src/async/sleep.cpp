/*
 * Suspends a task on a timer that runs on the task's own executor.
 */
#include "async/sleep.hpp"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "async/waiters.hpp"

namespace vantrel::async {

asio::awaitable<void> sleep_for(Duration duration) {
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, duration);
  co_await timer.async_wait(asio::use_awaitable);
  // A stop can arrive after expiry, when the wait itself reports success.
  co_await detail::throw_if_stopped();
}

}  // namespace vantrel::async
