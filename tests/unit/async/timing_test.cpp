#include <gtest/gtest.h>

#include <asio/this_coro.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "async/periodic_timer.hpp"
#include "async/sleep.hpp"
#include "async/task.hpp"
#include "async/worker_threads.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::eventually;
using testing::run_to_end;

class TimingTest : public ::testing::Test {
protected:
  void SetUp() override { workers_.start(); }
  // Declared before the workers, so that a task still running at the end never outlives it.
  std::atomic<int> steps_{0};
  WorkerThreads workers_{2};
};

asio::awaitable<Clock::duration> time_first_tick(Duration period) {
  const auto executor = co_await asio::this_coro::executor;
  PeriodicTimer timer(executor, period);
  const auto start = Clock::now();
  co_await timer.tick();
  co_return Clock::now() - start;
}

TEST_F(TimingTest, APeriodicTimerTicksOnceAtOnce) {
  EXPECT_LT(run_to_end(workers_.executor(), time_first_tick(10s)), 1s);
}

// The ticks a timer gives back to back after falling behind by about five periods, and how many
// periods had passed since its start when the burst began and when it ended. How far behind it
// really fell depends on how late its task was woken, so the test judges by the clock.
struct Burst {
  int ticks = 0;
  std::int64_t periods_before = 0;
  std::int64_t periods_after = 0;
};

asio::awaitable<Burst> ticks_after_falling_behind() {
  constexpr auto period = 20ms;
  const auto executor = co_await asio::this_coro::executor;
  const auto just_before = Clock::now();
  PeriodicTimer timer(executor, period);
  const auto just_after = Clock::now();
  co_await timer.tick();
  co_await sleep_for(5 * period + 5ms);
  Burst burst;
  burst.periods_before = (Clock::now() - just_after) / period;
  while (timer.is_ready()) {
    co_await timer.tick();
    ++burst.ticks;
  }
  burst.periods_after = (Clock::now() - just_before) / period;
  co_return burst;
}

TEST_F(TimingTest, APeriodicTimerThatFellBehindFiresItsMissedTicksInABurst) {
  const auto burst = run_to_end(workers_.executor(), ticks_after_falling_behind());
  EXPECT_GE(burst.periods_before, 5);
  EXPECT_GE(burst.ticks, burst.periods_before);
  EXPECT_LE(burst.ticks, burst.periods_after);
}

asio::awaitable<int> answer_after(Duration delay, int answer) {
  co_await sleep_for(delay);
  co_return answer;
}

asio::awaitable<std::optional<int>> race(Duration work, Duration limit) {
  const auto answer = co_await within(limit, answer_after(work, 42));
  co_return answer;
}

TEST_F(TimingTest, WorkWithinItsLimitGivesItsResult) {
  EXPECT_EQ(run_to_end(workers_.executor(), race(1ms, 5s)), 42);
}

TEST_F(TimingTest, WorkPastItsLimitGivesNoneWithoutWaitingForTheWork) {
  const auto start = Clock::now();
  EXPECT_EQ(run_to_end(workers_.executor(), race(1h, 10ms)), std::nullopt);
  EXPECT_LT(Clock::now() - start, 5s);
}

asio::awaitable<void> count_forever(std::atomic<int>& steps) {
  for (;;) {
    ++steps;
    co_await sleep_for(1ms);
  }
}

TEST_F(TimingTest, AStoppedTaskEndsAtItsNextWaitingPoint) {
  const auto task = spawn_task(workers_.executor(), count_forever(steps_));
  ASSERT_TRUE(eventually([&] { return steps_ > 3; }));
  task.stop();
  ASSERT_TRUE(eventually([&] { return task.finished(); }));
  const int at_stop = steps_;
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(steps_, at_stop);
}

TEST_F(TimingTest, ADroppedHandleLeavesTheTaskRunning) {
  spawn_task(workers_.executor(), count_forever(steps_));
  const int seen = steps_;
  EXPECT_TRUE(eventually([&] { return steps_ > seen + 3; }));
}

}  // namespace
}  // namespace vantrel::async
