/*
 * Checks that the coroutine lock admits one holder at a time, serves its waiters in order and
 * copes with waiters that are stopped. Most tests first park the lock in an optional outside any
 * coroutine, let tasks queue behind it, then reset the optional to hand it over. Whether a stopped
 * waiter kept the lock shows in a fresh task still being able to take it.
 */
#include "async/async_mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "async/sleep.hpp"
#include "async/task.hpp"
#include "async/worker_threads.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::run_to_end;

// Coroutines take what they use as parameters: a lambda's captures would die with the lambda
// before the coroutine ends.

asio::awaitable<void> hold(AsyncMutex& mutex, std::optional<AsyncLock>& holder) {
  auto lock = co_await mutex.lock();
  // Moved out of the coroutine, whose end would otherwise release the lock. It now stays held
  // until the test resets the optional.
  holder.emplace(std::move(lock));
}

asio::awaitable<void> lock_then(AsyncMutex& mutex, std::atomic<bool>& got_in) {
  auto lock = co_await mutex.lock();
  got_in = true;
}

// The lock is released again when the coroutine ends, so this probes the mutex without changing
// it. It cannot finish while someone else keeps the lock.
asio::awaitable<bool> can_lock(AsyncMutex& mutex) {
  auto lock = co_await mutex.lock();
  co_return true;
}

class AsyncMutexTest : public ::testing::Test {
protected:
  void SetUp() override { workers_.start(); }

  asio::any_io_executor executor() { return workers_.executor(); }

  WorkerThreads workers_{2};
  AsyncMutex mutex_;
};

asio::awaitable<void> count_inside(AsyncMutex& mutex, std::atomic<int>& inside,
                                   std::atomic<int>& most_inside, std::atomic<int>& done) {
  for (int round = 0; round < 20; ++round) {
    auto lock = co_await mutex.lock();
    // The count includes this task, so it reads 1 when the lock works and 2 or more as soon as
    // another holder is inside.
    const int now = ++inside;
    if (now > most_inside) most_inside = now;
    // Waits with the lock held, which frees the worker thread for other tasks and gives them the
    // chance to get in if the lock let them.
    co_await sleep_for(50us);
    --inside;
  }
  ++done;
}

TEST_F(AsyncMutexTest, NeverLetsTwoHoldersInAtOnce) {
  std::atomic<int> inside{0};
  std::atomic<int> most_inside{0};
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) {
    spawn_task(executor(), count_inside(mutex_, inside, most_inside, done));
  }
  ASSERT_TRUE(eventually([&] { return done == 8; }));
  EXPECT_EQ(most_inside, 1);
}

asio::awaitable<void> record_turn(AsyncMutex& mutex, std::mutex& order_mutex,
                                  std::vector<int>& order, int turn) {
  auto lock = co_await mutex.lock();
  // The test thread reads the vector while the tasks are still adding to it, so it needs a lock
  // that both sides can take.
  std::lock_guard guard(order_mutex);
  order.push_back(turn);
}

TEST_F(AsyncMutexTest, ServesWaitersInArrivalOrder) {
  std::optional<AsyncLock> holder;
  // With the lock taken beforehand, all three tasks must queue. Otherwise the first could be
  // through before the second arrived, and the order would prove nothing.
  run_to_end(executor(), hold(mutex_, holder));
  std::mutex order_mutex;
  std::vector<int> order;
  for (int turn = 0; turn < 3; ++turn) {
    spawn_task(executor(), record_turn(mutex_, order_mutex, order, turn));
    std::this_thread::sleep_for(5ms);  // queued before the next one comes
  }
  holder.reset();
  ASSERT_TRUE(eventually([&] {
    std::lock_guard guard(order_mutex);
    return order.size() == 3;
  }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AsyncMutexTest, AStoppedWaiterGivesUpItsPlaceAndNeverHoldsTheLock) {
  std::optional<AsyncLock> holder;
  run_to_end(executor(), hold(mutex_, holder));
  std::atomic<bool> stopped_one_got_in{false};
  const auto stopped = spawn_task(executor(), lock_then(mutex_, stopped_one_got_in));
  std::this_thread::sleep_for(5ms);
  stopped.stop();
  ASSERT_TRUE(eventually([&] { return stopped.finished(); }));
  // Released only after the stopped task has finished, so this covers a waiter that left the queue
  // well before the hand-over. The next test covers the close race.
  holder.reset();

  EXPECT_TRUE(run_to_end(executor(), can_lock(mutex_)));
  EXPECT_FALSE(stopped_one_got_in);
}

TEST_F(AsyncMutexTest, AStopPostedBeforeTheHandOverStillKeepsTheTaskOut) {
  // The stop is sent while the lock is held, the hand-over follows it: the stopped task must
  // neither enter nor keep the lock.
  std::atomic<bool> got_in{false};
  // Repeated because the outcome depends on how the stop and the release meet on the worker
  // threads. A single round could miss the bad order.
  for (int round = 0; round < 50; ++round) {
    std::optional<AsyncLock> holder;
    run_to_end(executor(), hold(mutex_, holder));
    const auto task = spawn_task(executor(), lock_then(mutex_, got_in));
    std::this_thread::sleep_for(100us);
    task.stop();
    holder.reset();
    ASSERT_TRUE(eventually([&] { return task.finished(); }));
  }
  EXPECT_FALSE(got_in);
  EXPECT_TRUE(run_to_end(executor(), can_lock(mutex_)));
}

asio::awaitable<void> increment(Guarded<int>& counter) {
  const auto value = co_await counter.lock();
  ++*value;
}

asio::awaitable<int> read_counter(Guarded<int>& counter) {
  const auto value = co_await counter.lock();
  co_return *value;
}

TEST_F(AsyncMutexTest, GuardedValueIsReachedThroughItsLock) {
  Guarded<int> counter;
  for (int i = 0; i < 10; ++i) spawn_task(executor(), increment(counter));
  // The ten tasks were not waited for, so the value is read again, each time under its lock, until
  // all increments have landed.
  EXPECT_TRUE(eventually([&] { return run_to_end(executor(), read_counter(counter)) == 10; }));
}

}  // namespace
}  // namespace vantrel::async
