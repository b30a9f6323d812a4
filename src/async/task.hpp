#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/execution_context.hpp>
#include <chrono>
#include <memory>

namespace vantrel::async {

namespace detail {
struct TaskState;
}

// Handle of a detached task. `stop()` ends the task at its next waiting point and returns at
// once; nobody waits for a stopped task. Dropping the handle leaves the task running. The handle
// does not keep the task's state alive: the task owns it, so a handle may outlive the runtime.
class TaskHandle {
public:
  explicit TaskHandle(std::weak_ptr<detail::TaskState> state) : state_(std::move(state)) {}

  void stop() const;

  // True once the task's body has returned, thrown or been stopped.
  bool finished() const;

private:
  std::weak_ptr<detail::TaskState> state_;
};

// Runs `body` as a task of its own on `executor`. The task runs on a strand of its own, so its
// steps never overlap and a stop is delivered between them. Whatever the body throws ends the
// task and goes no further.
TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> body);

// Stops every task spawned on the context that has not ended, also those spawned from now on,
// and waits until all have ended or `limit` has passed; true when all have. The context must
// still be run meanwhile, since a stop is delivered on each task's own strand.
bool stop_every_task(asio::execution_context& context, std::chrono::milliseconds limit);

}  // namespace vantrel::async
