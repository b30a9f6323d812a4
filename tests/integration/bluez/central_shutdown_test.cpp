// The BlueZ central shut down for good while in use, as the program does at exit before its
// runtime goes: the bus thread stops, every stream it handed out ends, every call still waiting
// fails at once, and nothing reaches the bus again.

#include <future>

#include "central_fixture.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::testing {
namespace {

using BluezCentralShutDown = CentralFixture;

constexpr const char* shut_down = "the Bluetooth central has shut down";

// Takes whatever the stream still holds; true once it has ended.
template <typename T>
bool drained_to_its_end(async::StreamReceiver<T>& stream) {
  return eventually([&] {
    while (stream.try_next()) {
    }
    return stream.finished();
  });
}

TEST_F(BluezCentralShutDown, EndsEveryStreamFailsWaitingCallsAndNeverOpensTheBusAgain) {
  discover({strap_address, nameless_address});
  link(strap);
  expect_ok(run(central_->subscribe(strap, characteristic(strap,
                                                          ble::gatt::heart_rate_measurement))));
  auto notifications = expect_ok(run(central_->notifications(strap)));
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->set_connect_delay("C0:00:00:00:00:02", 15000);
  auto waiting = std::async(std::launch::async, [&] { return run(central_->connect(nameless)); });
  std::this_thread::sleep_for(300ms);

  central_->shut_down();

  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready) << "the call still waits";
  EXPECT_EQ(expect_error(waiting.get()), shut_down);
  // The strap notifies ten times a second: only an ended stream stops giving.
  EXPECT_TRUE(drained_to_its_end(notifications));
  EXPECT_TRUE(drained_to_its_end(events));
  EXPECT_EQ(expect_error(run(central_->adapters())), shut_down);
  EXPECT_EQ(expect_error(run(central_->adapter_events(hci0))), shut_down);
  EXPECT_TRUE(eventually([&] { return bluez_->match_rules_of_clients().empty(); }))
      << "the central's connection is still on the bus";
  central_->shut_down();
}

}  // namespace
}  // namespace vantrel::testing
