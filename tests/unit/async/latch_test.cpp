/*
 * Checks that a latch holds back tasks until it is opened, lets later ones straight through and
 * releases a stopped waiter without passing it. One coroutine sets a flag after its wait, and the
 * tests read that flag.
 */
#include "async/latch.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "async/task.hpp"
#include "async/worker_threads.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using testing::eventually;

// The latch is taken by value: copies share one state, so opening the test's copy, or a thread's,
// releases this one.
asio::awaitable<void> pass_then(Latch latch, std::atomic<bool>& passed) {
  co_await latch.wait();
  passed = true;
}

class LatchTest : public ::testing::Test {
protected:
  void SetUp() override { workers_.start(); }
  // Declared before the workers and so destroyed after them, as tasks write to it through a
  // reference.
  std::atomic<bool> passed_{false};
  WorkerThreads workers_{2};
};

TEST_F(LatchTest, HoldsWaitersUntilOpenedFromAnyThread) {
  const Latch latch;
  spawn_task(workers_.executor(), pass_then(latch, passed_));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(passed_);
  std::thread([latch] { latch.open(); }).join();
  EXPECT_TRUE(eventually([&] { return passed_.load(); }));
}

TEST_F(LatchTest, AnOpenLatchLetsEveryoneThroughAtOnce) {
  const Latch latch;
  latch.open();
  testing::run_to_end(workers_.executor(), pass_then(latch, passed_));
  EXPECT_TRUE(passed_);
}

TEST_F(LatchTest, AStoppedWaiterLeavesWithoutPassing) {
  const Latch latch;
  const auto task = spawn_task(workers_.executor(), pass_then(latch, passed_));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  task.stop();
  ASSERT_TRUE(eventually([&] { return task.finished(); }));
  // Opened after the task has finished, to show that a late opening does not revive the stopped
  // waiter.
  latch.open();
  EXPECT_FALSE(passed_);
}

}  // namespace
}  // namespace vantrel::async
