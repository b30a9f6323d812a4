#pragma once

#include <asio/awaitable.hpp>
#include <memory>
#include <mutex>

#include "async/waiters.hpp"

namespace vantrel::async {

namespace detail {
struct MutexState {
  std::mutex mutex;
  WaiterQueue waiters;
  bool locked = false;

  bool try_pass() {
    if (locked) return false;
    locked = true;
    return true;
  }

  void release();
};
}  // namespace detail

// Ownership of an AsyncMutex; unlocks when destroyed.
class AsyncLock {
public:
  explicit AsyncLock(std::shared_ptr<detail::MutexState> state) : state_(std::move(state)) {}
  AsyncLock(AsyncLock&& other) noexcept = default;
  AsyncLock& operator=(AsyncLock&&) = delete;
  AsyncLock(const AsyncLock&) = delete;
  AsyncLock& operator=(const AsyncLock&) = delete;
  ~AsyncLock() { unlock(); }

  void unlock() noexcept {
    if (auto state = std::exchange(state_, nullptr)) state->release();
  }

private:
  std::shared_ptr<detail::MutexState> state_;
};

// A mutex whose lock is awaited: a waiting task suspends instead of blocking its thread. One
// holder at a time, waiters served in arrival order. A task stopped while waiting gives up its
// place (and never holds the lock afterwards).
class AsyncMutex {
public:
  AsyncMutex() : state_(std::make_shared<detail::MutexState>()) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  asio::awaitable<AsyncLock> lock();

private:
  std::shared_ptr<detail::MutexState> state_;
};

// A value behind its own AsyncMutex, reachable only while locked.
template <typename T>
class Guarded {
public:
  class Locked {
  public:
    Locked(AsyncLock lock, T& value) : lock_(std::move(lock)), value_(&value) {}
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

  private:
    AsyncLock lock_;
    T* value_;
  };

  asio::awaitable<Locked> lock() {
    auto held = co_await mutex_.lock();
    co_return Locked(std::move(held), value_);
  }

private:
  AsyncMutex mutex_;
  T value_{};
};

}  // namespace vantrel::async
