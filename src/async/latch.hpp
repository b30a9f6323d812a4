#pragma once

#include <asio/awaitable.hpp>
#include <memory>
#include <mutex>

#include "async/waiters.hpp"

namespace vantrel::async {

namespace detail {
struct LatchState {
  std::mutex mutex;
  WaiterQueue waiters;
  bool open = false;

  bool try_pass() const { return open; }
};
}  // namespace detail

// A one-way gate: closed at first, opened once for good. Copies share the gate; `open` is safe
// from any thread (a platform callback thread included).
class Latch {
public:
  Latch() : state_(std::make_shared<detail::LatchState>()) {}

  void open() const {
    std::unique_lock lock(state_->mutex);
    state_->open = true;
    auto woken = state_->waiters.take_all();
    lock.unlock();
    for (auto& waiter : woken) waiter->complete({});
  }

  // Completes once the gate is open. Honours cancellation.
  asio::awaitable<void> wait() const { co_await detail::pass(state_); }

private:
  std::shared_ptr<detail::LatchState> state_;
};

}  // namespace vantrel::async
