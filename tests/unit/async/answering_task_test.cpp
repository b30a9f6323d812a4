/*
 * Checks that work spawned for a page's request gives exactly one answer, whether it returns,
 * throws or is stopped while waiting. Small coroutines play the work, and a collector hands out
 * the reply callback and gathers what arrives from the worker threads. Each test spawns on a pool
 * of two threads, lets the answers settle and counts them before it looks inside one.
 */
#include "async/answering_task.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "async/latch.hpp"
#include "async/worker_threads.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using testing::eventually;

asio::awaitable<Result<Json>> returns(Result<Json> outcome) { co_return outcome; }

asio::awaitable<Result<Json>> throws(const char* why) {
  throw std::runtime_error(why);
  // Never reached, but it makes the function a coroutine: without it the throw would leave at the
  // call, in the test body, before there was a task to answer for it.
  co_return Json(nullptr);
}

asio::awaitable<Result<Json>> waits_for(Latch latch) {
  co_await latch.wait();
  co_return Json("passed");
}

// Every answer a page's request received, from whichever thread.
class Answers {
public:
  // The callback keeps a pointer to this collector, which must therefore outlive the task that
  // answers.
  Reply reply() {
    return [this](Result<Json> result) {
      std::lock_guard lock(mutex_);
      answers_.push_back(std::move(result));
    };
  }

  std::vector<Result<Json>> received() const {
    std::lock_guard lock(mutex_);
    return answers_;
  }

  // Waits for a first answer, then a moment for a second one that must not come.
  std::vector<Result<Json>> settled() const {
    EXPECT_TRUE(eventually([this] { return !received().empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return received();
  }

private:
  mutable std::mutex mutex_;
  std::vector<Result<Json>> answers_;
};

class AnsweringTaskTest : public ::testing::Test {
protected:
  void SetUp() override { workers_.start(); }
  WorkerThreads workers_{2};
  Answers answers_;
};

TEST_F(AnsweringTaskTest, AnswersOnceWithWhatTheWorkReturned) {
  struct Case {
    const char* name;
    Result<Json> outcome;
  };
  const Case cases[] = {{"a value", Json{{"bpm", 72}}}, {"an error", Error{"未找到蓝牙适配器"}}};
  for (const auto& c : cases) {
    // A collector of its own for each case, so that the count of one is not mixed with an earlier
    // case's answer.
    Answers answers;
    spawn_answering_task(workers_.executor(), returns(c.outcome), answers.reply());
    const auto received = answers.settled();
    ASSERT_EQ(received.size(), 1u) << c.name;
    ASSERT_EQ(received[0].ok(), c.outcome.ok()) << c.name;
    if (c.outcome.ok()) {
      EXPECT_EQ(*received[0], *c.outcome) << c.name;
    } else {
      EXPECT_EQ(received[0].error().message, c.outcome.error().message) << c.name;
    }
  }
}

TEST_F(AnsweringTaskTest, WorkThatThrowsIsAnsweredWithWhatItThrew) {
  spawn_answering_task(workers_.executor(), throws("the adapter vanished"), answers_.reply());
  const auto received = answers_.settled();
  ASSERT_EQ(received.size(), 1u);
  ASSERT_FALSE(received[0].ok());
  EXPECT_EQ(received[0].error().message, "the adapter vanished");
}

TEST_F(AnsweringTaskTest, AStoppedTaskStillAnswersOnceAndNeverWithAValue) {
  const Latch latch;
  const auto task = spawn_answering_task(workers_.executor(), waits_for(latch), answers_.reply());
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(answers_.received().empty());
  task.stop();
  // The answer is awaited while the latch is still shut, so it can only come from the stop and not
  // from the work running to its end.
  const auto received = answers_.settled();
  latch.open();
  ASSERT_TRUE(eventually([&] { return task.finished(); }));
  // Counted again once the task has finished, in case opening the latch brought a second answer.
  ASSERT_EQ(answers_.received().size(), 1u);
  EXPECT_FALSE(received[0].ok());
}

}  // namespace
}  // namespace vantrel::async
