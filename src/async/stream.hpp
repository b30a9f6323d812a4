#pragma once

#include <algorithm>
#include <asio/awaitable.hpp>
#include <asio/use_awaitable.hpp>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "async/waiters.hpp"

namespace vantrel::async {

namespace detail {

template <typename T>
struct StreamState {
  std::mutex mutex;
  WaiterQueue waiters;
  std::deque<T> items;
  bool ended = false;
  bool receiver_gone = false;
  int senders = 0;

  bool try_pass() const { return !items.empty() || ended; }

  void wake_all(std::unique_lock<std::mutex>& lock) {
    auto woken = waiters.take_all();
    lock.unlock();
    for (auto& waiter : woken) waiter->complete({});
  }

  void end() {
    std::unique_lock lock(mutex);
    if (ended) return;
    ended = true;
    wake_all(lock);
  }
};

}  // namespace detail

// Producer end of a stream. Copies share the stream; the stream ends on `end()` or when the last
// sender is gone. Every call is safe from any thread (a platform callback thread included).
template <typename T>
class StreamSender {
public:
  explicit StreamSender(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  StreamSender(const StreamSender& other) : StreamSender(other.state_) {}
  StreamSender(StreamSender&& other) noexcept = default;
  StreamSender& operator=(const StreamSender&) = delete;
  StreamSender& operator=(StreamSender&&) = delete;
  ~StreamSender() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    const bool last = --state_->senders == 0;
    lock.unlock();
    if (last) state_->end();
  }

  // Queues one item for the receiver. False once the stream has ended or the receiver is gone:
  // the producer can then release whatever feeds it.
  bool push(T item) const {
    std::unique_lock lock(state_->mutex);
    if (state_->ended || state_->receiver_gone) return false;
    state_->items.push_back(std::move(item));
    state_->wake_all(lock);
    return true;
  }

  // Like `push`, but when an item still queued is `same(queued, item)`, this item takes its
  // place instead: a receiver that falls behind finds the newest of each, not a backlog.
  template <typename Same>
  bool push_or_replace(T item, Same same) const {
    std::unique_lock lock(state_->mutex);
    if (state_->ended || state_->receiver_gone) return false;
    const auto queued = std::ranges::find_if(
        state_->items, [&](const T& waiting) { return same(waiting, item); });
    if (queued != state_->items.end()) {
      // The receiver was woken for the item already there.
      *queued = std::move(item);
      return true;
    }
    state_->items.push_back(std::move(item));
    state_->wake_all(lock);
    return true;
  }

  // No more items; the receiver still gets those already queued, then the end.
  void end() const { state_->end(); }

  bool receiver_gone() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

private:
  std::shared_ptr<detail::StreamState<T>> state_;
};

// Consumer end of a stream: one owner, items in push order, then the end. Waiting never takes
// an item, so a wait that is abandoned (cancelled, or beaten by another source) loses nothing.
template <typename T>
class StreamReceiver {
public:
  explicit StreamReceiver(std::shared_ptr<detail::StreamState<T>> state)
      : state_(std::move(state)) {}
  StreamReceiver(StreamReceiver&&) noexcept = default;
  StreamReceiver& operator=(StreamReceiver&&) noexcept = default;
  StreamReceiver(const StreamReceiver&) = delete;
  StreamReceiver& operator=(const StreamReceiver&) = delete;
  ~StreamReceiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    state_->items.clear();
  }

  // Completes once an item is queued or the stream has ended. Honours cancellation (throws
  // operation_aborted).
  asio::awaitable<void> ready() { co_await detail::pass(state_); }

  // True when `ready()` would complete at once.
  bool is_ready() const {
    std::lock_guard lock(state_->mutex);
    return state_->try_pass();
  }

  // The next queued item; none while the queue is empty (ended or not).
  std::optional<T> try_next() {
    std::lock_guard lock(state_->mutex);
    if (state_->items.empty()) return std::nullopt;
    auto item = std::move(state_->items.front());
    state_->items.pop_front();
    return item;
  }

  // True once the stream has ended and every queued item has been taken.
  bool finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->ended && state_->items.empty();
  }

  // The next item, or none when the stream has ended.
  asio::awaitable<std::optional<T>> next() {
    co_await ready();
    co_return try_next();
  }

private:
  std::shared_ptr<detail::StreamState<T>> state_;
};

template <typename T>
struct Stream {
  StreamSender<T> sender;
  StreamReceiver<T> receiver;
};

// A new, open stream.
template <typename T>
Stream<T> make_stream() {
  auto state = std::make_shared<detail::StreamState<T>>();
  return Stream<T>{StreamSender<T>(state), StreamReceiver<T>(state)};
}

}  // namespace vantrel::async
