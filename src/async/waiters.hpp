#pragma once

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace vantrel::async::detail {

// One suspended waiter, its completion handler type erased. Completing it posts the handler to
// the waiter's own executor, never running it on the thread that wakes it.
class Waiter {
public:
  virtual ~Waiter() = default;
  virtual void complete(std::error_code error) = 0;
};

template <typename Handler>
class HandlerWaiter final : public Waiter {
public:
  explicit HandlerWaiter(Handler handler) : handler_(std::move(handler)) {}

  void complete(std::error_code error) override {
    auto executor = asio::get_associated_executor(handler_);
    asio::post(executor,
               [handler = std::move(handler_), error]() mutable { std::move(handler)(error); });
  }

private:
  Handler handler_;
};

// The waiters of one guarded object, in arrival order. Not locked by itself: every call is made
// with the owner's mutex held. Each waiter is known by a number never given out twice: an
// address could be reused by a newer waiter after the first one was woken, and a late
// cancellation would then abort the wrong wait.
class WaiterQueue {
public:
  using Ticket = std::uint64_t;

  Ticket add(std::unique_ptr<Waiter> waiter) {
    waiters_.push_back({++last_ticket_, std::move(waiter)});
    return last_ticket_;
  }

  // Removes the waiter if it is still queued (a cancellation may race with a wake-up).
  std::unique_ptr<Waiter> remove(Ticket ticket) {
    for (auto it = waiters_.begin(); it != waiters_.end(); ++it) {
      if (it->ticket != ticket) continue;
      auto taken = std::move(it->waiter);
      waiters_.erase(it);
      return taken;
    }
    return nullptr;
  }

  std::unique_ptr<Waiter> take_first() {
    if (waiters_.empty()) return nullptr;
    auto taken = std::move(waiters_.front().waiter);
    waiters_.pop_front();
    return taken;
  }

  std::list<std::unique_ptr<Waiter>> take_all() {
    std::list<std::unique_ptr<Waiter>> all;
    for (auto& entry : waiters_) all.push_back(std::move(entry.waiter));
    waiters_.clear();
    return all;
  }

private:
  struct Entry {
    Ticket ticket;
    std::unique_ptr<Waiter> waiter;
  };
  std::list<Entry> waiters_;
  Ticket last_ticket_ = 0;
};

// Suspends until `owner` lets the waiter through. `State` has a `std::mutex mutex`, a
// `WaiterQueue waiters` and `bool try_pass()` (called with the mutex held: true lets the caller
// through at once). Whoever wakes a waiter removes it from the queue first, so a cancellation
// that arrives later finds nothing to do. A cancellation completes the wait with
// operation_aborted.
template <typename State, typename Token>
auto async_pass(std::shared_ptr<State> owner, Token&& token) {
  return asio::async_initiate<Token, void(std::error_code)>(
      [](auto handler, std::shared_ptr<State> state) {
        using HandlerType = std::decay_t<decltype(handler)>;
        auto slot = asio::get_associated_cancellation_slot(handler);
        std::unique_lock lock(state->mutex);
        if (state->try_pass()) {
          lock.unlock();
          HandlerWaiter<HandlerType>(std::move(handler)).complete({});
          return;
        }
        const auto ticket = state->waiters.add(
            std::make_unique<HandlerWaiter<HandlerType>>(std::move(handler)));
        if (slot.is_connected()) {
          slot.assign([weak = std::weak_ptr<State>(state), ticket](asio::cancellation_type) {
            const auto state = weak.lock();
            if (!state) return;
            std::unique_lock lock(state->mutex);
            auto cancelled = state->waiters.remove(ticket);
            lock.unlock();
            if (cancelled) cancelled->complete(asio::error::operation_aborted);
          });
        }
      },
      token, std::move(owner));
}

// Throws operation_aborted when the calling coroutine has been stopped. A stop lands as a
// cancellation posted to the task's strand; a wake-up posted after it must not let the task
// act as if it had not been stopped.
asio::awaitable<void> throw_if_stopped();

// Waits on `owner` (as async_pass) and then makes sure the caller was not stopped meanwhile.
template <typename State>
asio::awaitable<void> pass(std::shared_ptr<State> owner) {
  co_await async_pass(std::move(owner), asio::use_awaitable);
  co_await throw_if_stopped();
}

}  // namespace vantrel::async::detail
