#include "async/task.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/execution/context.hpp>
#include <asio/post.hpp>
#include <asio/query.hpp>
#include <asio/strand.hpp>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace vantrel::async {

namespace detail {

class TaskList;

// Owned by the task's completion handler, so it lives exactly as long as the task.
struct TaskState {
  TaskState(asio::strand<asio::any_io_executor> strand, std::shared_ptr<TaskList> list);
  ~TaskState();

  asio::strand<asio::any_io_executor> strand;
  // Emitted only on the strand, where the task's own steps run.
  asio::cancellation_signal signal;
  std::atomic<bool> finished{false};
  // Shared: the last task may be destroyed with the context, after the context's services.
  std::shared_ptr<TaskList> list;
};

namespace {

// Delivers a stop on the task's strand, between two of its steps.
void request_stop(const std::weak_ptr<TaskState>& task) {
  const auto state = task.lock();
  if (!state) return;
  asio::post(state->strand, [task] {
    const auto state = task.lock();
    if (state && !state->finished) state->signal.emit(asio::cancellation_type::terminal);
  });
}

}  // namespace

// The tasks of one execution context. A task waiting on something that lives outside the
// runtime (a stream fed by a platform thread, a latch only it still holds) is owned by that
// object, not by the runtime, so only a stop ends it before the runtime goes.
class TaskList {
public:
  void add(const std::weak_ptr<TaskState>& task) {
    std::unique_lock lock(mutex_);
    std::erase_if(tasks_, [](const auto& known) { return known.expired(); });
    tasks_.push_back(task);
    const bool stopping = stopping_;
    lock.unlock();
    if (stopping) request_stop(task);
  }

  void started() {
    std::lock_guard lock(mutex_);
    ++live_;
  }

  void ended() {
    std::lock_guard lock(mutex_);
    --live_;
    all_ended_.notify_all();
  }

  // Tasks spawned while it waits are stopped as they start.
  bool stop_all(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    const auto tasks = tasks_;
    lock.unlock();
    for (const auto& task : tasks) request_stop(task);
    lock.lock();
    const bool all_ended = all_ended_.wait_for(lock, limit, [this] { return live_ == 0; });
    stopping_ = false;
    return all_ended;
  }

private:
  std::mutex mutex_;
  std::condition_variable all_ended_;
  std::vector<std::weak_ptr<TaskState>> tasks_;
  std::size_t live_ = 0;
  bool stopping_ = false;
};

TaskState::TaskState(asio::strand<asio::any_io_executor> strand, std::shared_ptr<TaskList> list)
    : strand(std::move(strand)), list(std::move(list)) {
  this->list->started();
}

TaskState::~TaskState() { list->ended(); }

// Keeps the task list of its execution context.
class TaskRegistry final : public asio::execution_context::service {
public:
  static asio::execution_context::id id;

  explicit TaskRegistry(asio::execution_context& context) : service(context) {}

  const std::shared_ptr<TaskList> tasks = std::make_shared<TaskList>();

private:
  void shutdown() override {}
};

asio::execution_context::id TaskRegistry::id;

}  // namespace detail

void TaskHandle::stop() const { detail::request_stop(state_); }

bool TaskHandle::finished() const {
  const auto state = state_.lock();
  return !state || state->finished;
}

TaskHandle spawn_task(const asio::any_io_executor& executor, asio::awaitable<void> body) {
  auto& context = asio::query(executor, asio::execution::context);
  auto tasks = asio::use_service<detail::TaskRegistry>(context).tasks;
  auto state = std::make_shared<detail::TaskState>(asio::make_strand(executor), tasks);
  std::weak_ptr<detail::TaskState> handle = state;
  auto strand = state->strand;
  auto slot = state->signal.slot();
  asio::co_spawn(strand, std::move(body),
                 asio::bind_cancellation_slot(
                     slot, [state](const std::exception_ptr&) { state->finished = true; }));
  // Listed once started: a stop for it then lands after its first step, as any stop does.
  tasks->add(handle);
  return TaskHandle(std::move(handle));
}

bool stop_every_task(asio::execution_context& context, std::chrono::milliseconds limit) {
  return asio::use_service<detail::TaskRegistry>(context).tasks->stop_all(limit);
}

}  // namespace vantrel::async
