#include "async/worker_threads.hpp"

#include "async/task.hpp"

namespace vantrel::async {
namespace {

// A stopped task ends at its next waiting point, within milliseconds; this only bounds the wait
// for one that does not honour its stop.
constexpr std::chrono::milliseconds task_stop_limit{500};

}  // namespace

WorkerThreads::WorkerThreads(std::size_t thread_count)
    : thread_count_(thread_count == 0 ? 1 : thread_count),
      context_(static_cast<int>(thread_count_)) {}

WorkerThreads::~WorkerThreads() { stop(); }

asio::any_io_executor WorkerThreads::executor() { return context_.get_executor(); }

void WorkerThreads::start() {
  if (!threads_.empty()) return;
  context_.restart();
  keep_running_.emplace(context_.get_executor());
  for (std::size_t i = 0; i < thread_count_; ++i) {
    threads_.emplace_back([this] { context_.run(); });
  }
}

void WorkerThreads::stop() {
  if (!threads_.empty()) (void)stop_every_task(context_, task_stop_limit);
  keep_running_.reset();
  context_.stop();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace vantrel::async
