#include "async/task.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>
#include <atomic>

namespace vantrel::async {

namespace detail {

struct TaskState {
  explicit TaskState(asio::strand<asio::any_io_executor> strand) : strand(std::move(strand)) {}

  asio::strand<asio::any_io_executor> strand;
  // Emitted only on the strand, where the task's own steps run.
  asio::cancellation_signal signal;
  std::atomic<bool> finished{false};
};

}  // namespace detail

void TaskHandle::stop() const {
  asio::post(state_->strand, [state = state_] {
    if (!state->finished) state->signal.emit(asio::cancellation_type::terminal);
  });
}

bool TaskHandle::finished() const { return state_->finished; }

TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> body) {
  auto state = std::make_shared<detail::TaskState>(asio::make_strand(executor));
  asio::co_spawn(state->strand, std::move(body),
                 asio::bind_cancellation_slot(state->signal.slot(),
                                              [state](const std::exception_ptr&) {
                                                state->finished = true;
                                              }));
  return TaskHandle(std::move(state));
}

}  // namespace vantrel::async
