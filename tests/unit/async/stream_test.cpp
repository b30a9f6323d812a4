/*
 * Checks the queue between senders and a receiver: order, ending, replacement of queued items, and
 * waiting on several sources at once. Simple tests push from the test or a producer thread and
 * drain the receiver on the workers until it reports the end. The later ones race streams against
 * a periodic timer, where readiness is awaited first and the item taken afterwards, to show that
 * no item is lost and no source starved.
 */
#include "async/stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "async/first_ready.hpp"
#include "async/periodic_timer.hpp"
#include "async/worker_threads.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::async {
namespace {

using namespace std::chrono_literals;
using testing::run_to_end;

asio::awaitable<std::vector<int>> drain(StreamReceiver<int>& receiver) {
  std::vector<int> items;
  while (auto item = co_await receiver.next()) items.push_back(*item);
  co_return items;
}

class StreamTest : public ::testing::Test {
protected:
  void SetUp() override { workers_.start(); }
  WorkerThreads workers_{2};
};

TEST_F(StreamTest, DeliversItemsInOrderThenTheEnd) {
  auto [sender, receiver] = make_stream<int>();
  sender.push(1);
  sender.push(2);
  sender.end();
  // A push after the end is refused, and the drain below shows that the items queued before it are
  // still delivered.
  EXPECT_FALSE(sender.push(3));
  EXPECT_EQ(run_to_end(workers_.executor(), drain(receiver)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(receiver.finished());
}

TEST_F(StreamTest, EndsWhenTheLastSenderIsGone) {
  auto stream = make_stream<int>();
  {
    auto sender = std::move(stream.sender);
    // Both the moved sender and its copy die with this block. Neither calls end(), so the stream
    // must end by their going alone.
    auto copy = sender;
    copy.push(7);
  }
  EXPECT_EQ(run_to_end(workers_.executor(), drain(stream.receiver)), (std::vector<int>{7}));
}

TEST_F(StreamTest, ItemsPushedFromAnotherThreadWakeTheReceiver) {
  auto [sender, receiver] = make_stream<int>();
  std::jthread producer([sender = sender] {
    for (int i = 0; i < 100; ++i) sender.push(i);
    sender.end();
  });
  const auto items = run_to_end(workers_.executor(), drain(receiver));
  producer.join();
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(items.back(), 99);
}

TEST_F(StreamTest, AnItemStillQueuedIsReplacedInItsPlaceByTheNewestOfItsKind) {
  auto [sender, receiver] = make_stream<int>();
  // Items of one kind share their tens: 11, 12 and 13 are one kind.
  const auto same_tens = [](int queued, int item) { return queued / 10 == item / 10; };
  // The queue grows to 11, 21, then 12 takes the place of 11, 31 goes to the back, 13 replaces 12
  // and 22 replaces 21. That leaves 13, 22, 31.
  for (const int item : {11, 21, 12, 31, 13, 22}) {
    EXPECT_TRUE(sender.push_or_replace(item, same_tens));
  }
  EXPECT_EQ(receiver.try_next(), 13);
  // Taken items are out of the queue: the next of their kind is queued anew, at the back.
  EXPECT_TRUE(sender.push_or_replace(14, same_tens));
  sender.end();
  // Refused although 14, of the same kind, is still queued: after the end not even a replacement
  // is accepted.
  EXPECT_FALSE(sender.push_or_replace(15, same_tens));
  EXPECT_EQ(run_to_end(workers_.executor(), drain(receiver)), (std::vector<int>{22, 31, 14}));
}

TEST_F(StreamTest, TellsTheSenderOnceTheReceiverIsGone) {
  auto stream = make_stream<int>();
  { auto gone = std::move(stream.receiver); }
  EXPECT_TRUE(stream.sender.receiver_gone());
  EXPECT_FALSE(stream.sender.push(1));
  EXPECT_FALSE(stream.sender.push_or_replace(1, [](int, int) { return true; }));
}

// Serves two streams and a fast timer until both streams end; the timer keeps winning races.
asio::awaitable<std::vector<int>> serve_two_streams(StreamReceiver<int>& odd,
                                                    StreamReceiver<int>& even) {
  const auto executor = co_await asio::this_coro::executor;
  PeriodicTimer timer(executor, 50us);
  // One object serves all rounds of the loop rather than a new one for each wait.
  FirstReady first_ready;
  std::vector<int> served;
  while (!odd.finished() || !even.finished()) {
    // The result is the position of the ready source among the arguments: 0 for odd, 1 for even, 2
    // for the timer.
    switch (co_await first_ready(odd, even, timer)) {
      case 0:
        // The item leaves the queue only here, after its stream has won, so a lost race costs
        // nothing. There may be none to take, as when the stream has just ended.
        if (auto item = odd.try_next()) served.push_back(*item);
        break;
      case 1:
        if (auto item = even.try_next()) served.push_back(*item);
        break;
      default:
        timer.take();
    }
  }
  co_return served;
}

TEST_F(StreamTest, WaitingOnSeveralSourcesLosesNoItemOfTheOthers) {
  auto odd = make_stream<int>();
  auto even = make_stream<int>();
  std::jthread producer([odd_sender = odd.sender, even_sender = even.sender] {
    for (int i = 0; i < 2000; ++i) {
      (i % 2 == 0 ? even_sender : odd_sender).push(i);
      // Short pauses let the receiver catch up, so that it meets empty queues and timer wins as
      // well as backlogs.
      if (i % 100 == 0) std::this_thread::sleep_for(100us);
    }
    odd_sender.end();
    even_sender.end();
  });
  { auto drop = std::move(odd.sender); }
  { auto drop = std::move(even.sender); }
  auto served = run_to_end(workers_.executor(), serve_two_streams(odd.receiver, even.receiver));
  producer.join();
  // The order between the two streams is not fixed. Once sorted, the items must be 0 to 1999
  // without a gap, which rules out both losses and duplicates.
  std::sort(served.begin(), served.end());
  ASSERT_EQ(served.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(served[static_cast<std::size_t>(i)], i);
}

// Counts how many timer ticks are served while a stream keeps a backlog of items.
asio::awaitable<int> ticks_served_beside_a_backlog(StreamReceiver<int>& busy) {
  const auto executor = co_await asio::this_coro::executor;
  // The first tick is due at once and the next an hour later, so a single tick is all the timer
  // can offer during the test.
  PeriodicTimer timer(executor, 1h);
  FirstReady first_ready;
  int ticks = 0;
  // Ten rounds take at most ten of the hundred queued items, so the stream is ready in every round
  // and the timer must win its turn against it.
  for (int round = 0; round < 10; ++round) {
    const auto which = co_await first_ready(busy, timer);
    if (which == 0) {
      busy.try_next();
    } else {
      timer.take();
      ++ticks;
    }
  }
  co_return ticks;
}

TEST_F(StreamTest, ASourceThatStaysReadyDoesNotStarveTheOthers) {
  auto [sender, receiver] = make_stream<int>();
  for (int i = 0; i < 100; ++i) sender.push(i);
  // Zero would mean that the backlog had shut the timer out. With its one tick served, the other
  // nine rounds go to the stream.
  EXPECT_EQ(run_to_end(workers_.executor(), ticks_served_beside_a_backlog(receiver)), 1);
}

}  // namespace
}  // namespace vantrel::async
