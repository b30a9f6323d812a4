#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

namespace vantrel::async {

// The asynchronous runtime's threads: one io_context run by a fixed number of workers. Tasks
// are spawned onto `executor()`; the workers keep running while no task is pending.
class WorkerThreads {
public:
  explicit WorkerThreads(std::size_t thread_count);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  asio::any_io_executor executor();

  // Starts the workers; a second start while running does nothing.
  void start();

  // Stops the io_context and joins the workers. Tasks still pending are not resumed; they are
  // destroyed with the runtime.
  void stop();

private:
  std::size_t thread_count_;
  asio::io_context context_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep_running_;
  std::vector<std::thread> threads_;
};

}  // namespace vantrel::async
