#include "async/waiters.hpp"

#include <gtest/gtest.h>

namespace vantrel::async::detail {
namespace {

// Records whether it was woken, as a queued lock or stream wait would be.
class FlagWaiter final : public Waiter {
public:
  explicit FlagWaiter(std::error_code* woken) : woken_(woken) {}
  void complete(std::error_code error) override { *woken_ = error; }

private:
  std::error_code* woken_;
};

TEST(WaiterQueue, ALateCancellationOfAWokenWaiterLeavesItsSuccessorAlone) {
  WaiterQueue queue;
  std::error_code first{};
  std::error_code second{};
  const auto first_ticket = queue.add(std::make_unique<FlagWaiter>(&first));
  // The lock is handed over: the first waiter leaves the queue and its memory is freed, so the
  // next waiter of the same kind will likely get the same address.
  queue.take_first().reset();
  const auto second_ticket = queue.add(std::make_unique<FlagWaiter>(&second));

  // The first waiter's cancellation arrives only now.
  EXPECT_EQ(queue.remove(first_ticket), nullptr);

  auto next = queue.take_first();
  ASSERT_NE(next, nullptr) << "the second waiter was removed by the first one's cancellation";
  EXPECT_NE(first_ticket, second_ticket);
  next->complete({});
  EXPECT_FALSE(second);
}

TEST(WaiterQueue, CancellingAQueuedWaiterRemovesOnlyIt) {
  WaiterQueue queue;
  std::error_code a{};
  std::error_code b{};
  const auto ticket_a = queue.add(std::make_unique<FlagWaiter>(&a));
  queue.add(std::make_unique<FlagWaiter>(&b));
  EXPECT_NE(queue.remove(ticket_a), nullptr);
  EXPECT_EQ(queue.remove(ticket_a), nullptr);
  EXPECT_EQ(queue.take_all().size(), 1u);
}

}  // namespace
}  // namespace vantrel::async::detail
