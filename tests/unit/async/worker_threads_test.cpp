#include "async/worker_threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "async/latch.hpp"
#include "async/sleep.hpp"
#include "async/stream.hpp"
#include "async/task.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using testing::eventually;

// Each task keeps `alive` for as long as it exists and counts itself in `parked` just before it
// suspends.
asio::awaitable<void> wait_on_latch(Latch latch, [[maybe_unused]] std::shared_ptr<int> alive,
                                    std::atomic<int>& parked) {
  ++parked;
  co_await latch.wait();
}

asio::awaitable<void> wait_on_stream(StreamReceiver<int> stream,
                                     [[maybe_unused]] std::shared_ptr<int> alive,
                                     std::atomic<int>& parked) {
  ++parked;
  (void)co_await stream.next();
}

asio::awaitable<void> sleep_long([[maybe_unused]] std::shared_ptr<int> alive,
                                  std::atomic<int>& parked) {
  ++parked;
  co_await sleep_for(std::chrono::hours(1));
}

// A task parked on an object that lives outside the runtime (a stream fed by another thread, a
// latch that only the task itself still holds) is owned by that object, not by the runtime:
// stopping the runtime must end it all the same, or it outlives the runtime and whatever it
// holds with it.
TEST(StoppingTheRuntime, EndsEveryTaskWhereverItWaits) {
  auto alive = std::make_shared<int>(0);
  const std::weak_ptr<int> anything_alive = alive;
  std::atomic<int> parked{0};
  std::vector<TaskHandle> tasks;
  {
    WorkerThreads workers{2};
    workers.start();
    auto stream = make_stream<int>();
    tasks.push_back(spawn_task(workers.executor(), wait_on_latch(Latch{}, alive, parked)));
    tasks.push_back(
        spawn_task(workers.executor(), wait_on_stream(std::move(stream.receiver), alive, parked)));
    tasks.push_back(spawn_task(workers.executor(), sleep_long(alive, parked)));
    alive.reset();
    ASSERT_TRUE(eventually([&] { return parked == 3; }));
    workers.stop();
    for (const auto& task : tasks) EXPECT_TRUE(task.finished());
    // The stream's sender is still here: nothing but the stop ended the task that read it.
    EXPECT_TRUE(stream.sender.receiver_gone());
  }
  EXPECT_TRUE(anything_alive.expired());
}

}  // namespace
}  // namespace vantrel::async
