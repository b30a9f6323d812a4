#include "async/task.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <atomic>

namespace vantrel::async {

namespace detail {

// Owned by the task's completion handler, so it lives exactly as long as the task.
struct TaskState {
  explicit TaskState(asio::strand<asio::any_io_executor> strand) : strand(std::move(strand)) {}

  asio::strand<asio::any_io_executor> strand;
  // Emitted only on the strand, where the task's own steps run.
  asio::cancellation_signal signal;
  std::atomic<bool> finished{false};
};

}  // namespace detail

void TaskHandle::stop() const {
  const auto state = state_.lock();
  if (!state) return;
  asio::post(state->strand, [weak = state_] {
    const auto state = weak.lock();
    if (state && !state->finished) state->signal.emit(asio::cancellation_type::terminal);
  });
}

bool TaskHandle::finished() const {
  const auto state = state_.lock();
  return !state || state->finished;
}

TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> body) {
  auto state = std::make_shared<detail::TaskState>(asio::make_strand(executor));
  std::weak_ptr<detail::TaskState> handle = state;
  auto strand = state->strand;
  auto slot = state->signal.slot();
  asio::co_spawn(strand, std::move(body),
                 asio::bind_cancellation_slot(
                     slot, [state](const std::exception_ptr&) { state->finished = true; }));
  return TaskHandle(std::move(handle));
}

}  // namespace vantrel::async
