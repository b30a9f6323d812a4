#include "async/async_mutex.hpp"

namespace vantrel::async {

namespace detail {

void MutexState::release() {
  std::unique_lock lock(mutex);
  auto next = waiters.take_first();
  // Ownership passes straight to the next waiter, so nobody can barge in between.
  if (!next) locked = false;
  lock.unlock();
  if (next) next->complete({});
}

}  // namespace detail

asio::awaitable<AsyncLock> AsyncMutex::lock() {
  co_await detail::async_pass(state_, asio::use_awaitable);
  // From here on the lock is ours; the guard gives it back should the caller have been stopped
  // while the hand-over was on its way.
  AsyncLock held(state_);
  co_await detail::throw_if_stopped();
  co_return held;
}

}  // namespace vantrel::async
