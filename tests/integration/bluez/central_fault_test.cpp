// The BlueZ central when BlueZ fails: an error on every method, a device that vanishes, an
// adapter powered off or BlueZ leaving during a link; and no match rule left behind.

#include <algorithm>
#include <functional>

#include "central_fixture.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::testing {
namespace {

using ble::AdapterEventKind;

using BluezCentralFaults = CentralFixture;

// A port call that fails when BlueZ fails the named method, and works again after.
struct FailingMethod {
  // The name handed to fail_next, and the label shown when a row's check fails.
  std::string method;
  // Builds a fresh coroutine each time it is called, which lets the loop make the same call twice:
  // once to fail, once to succeed.
  std::function<asio::awaitable<Result<Done>>(ble::Central&)> call;
};

// Drops the value of a successful call and passes an error on untouched, so calls with different
// result types fit in one table.
template <typename T>
asio::awaitable<Result<Done>> without_value(asio::awaitable<Result<T>> call) {
  auto result = co_await std::move(call);
  if (!result) co_return result.error();
  co_return Done{};
}

// Every row is tried twice, first with the failure armed and then without it. The rows share one
// central and one link, so their order matters: scanning is started before it is stopped, and the
// rows after Connect use the link it made.
TEST_F(BluezCentralFaults, EveryMethodFailsWithBluezsErrorNameAndMessageThenWorksAgain) {
  discover({strap_address});
  link(strap);
  const auto battery = characteristic(strap, ble::gatt::battery_level);
  // The calls' arguments must outlive the calls: port coroutines start only when awaited.
  const ble::ScanFilter no_filter;
  const std::vector<FailingMethod> methods{
      {"GetManagedObjects", [](auto& c) { return without_value(c.adapters()); }},
      {"SetDiscoveryFilter", [&](auto& c) { return c.start_scan(hci0, no_filter); }},
      {"StartDiscovery", [&](auto& c) { return c.start_scan(hci0, no_filter); }},
      {"StopDiscovery", [](auto& c) { return c.stop_scan(hci0); }},
      // Devices are read from the tree the first time they are asked about, then followed.
      {"GetManagedObjects", [](auto& c) { return without_value(c.properties(strap)); }},
      {"Get", [](auto& c) { return without_value(c.notifications(strap)); }},
      {"Connect", [](auto& c) { return c.connect(strap); }},
      {"StartNotify", [battery](auto& c) { return c.subscribe(strap, battery); }},
      {"ReadValue", [battery](auto& c) { return without_value(c.read(strap, battery)); }},
      {"Disconnect", [](auto& c) { return c.disconnect(strap); }},
  };
  for (const auto& [method, call] : methods) {
    // The strap has been linked since the start of the test, so the link is taken down first to
    // give connect one to make.
    if (method == "Connect") expect_ok(run(central_->disconnect(strap)));
    bluez_->fail_next(method, "org.bluez.Error.Failed", "simulated " + method);
    const auto failed = run(call(*central_));
    ASSERT_FALSE(failed.ok()) << method;
    EXPECT_EQ(failed.error().message, "org.bluez.Error.Failed: simulated " + method);
    // The armed failure was used up by the first call; nothing has to be reset before trying
    // again.
    const auto again = run(call(*central_));
    EXPECT_TRUE(again.ok()) << method << ": " << (again.ok() ? "" : again.error().message);
    // The link is new, so its services are discovered again before the StartNotify and ReadValue
    // rows use a characteristic.
    if (method == "Connect") expect_ok(run(central_->discover_services(strap)));
  }
}

TEST_F(BluezCentralFaults, ADeviceThatVanishedAfterListingFailsWithoutHanging) {
  discover({strap_address});
  const auto listed = [&] { return expect_ok(run(central_->peripherals(hci0))); };
  // Shows that the strap was listed to begin with; otherwise a count of zero below would prove
  // nothing.
  ASSERT_EQ(std::ranges::count(listed(), strap), 1);
  bluez_->remove_device(strap_text);
  // The central learns of the removal from BlueZ's signal, a moment after BlueZ made it.
  EXPECT_TRUE(eventually([&] { return std::ranges::count(listed(), strap) == 0; }));
  // A call that hung would not block the test for good: run gives up after 30 seconds and throws.
  EXPECT_FALSE(run(central_->connect(strap)).ok());
  EXPECT_FALSE(run(central_->properties(strap)).ok());
  EXPECT_FALSE(run(central_->is_connected(strap)).ok());
  EXPECT_FALSE(run(central_->notifications(strap)).ok());
}

TEST_F(BluezCentralFaults, PoweringTheAdapterOffTakesTheLinkDown) {
  discover({strap_address});
  link(strap);
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->set_powered("hci0", false);
  EXPECT_TRUE(next_matching(events, [](const ble::AdapterEvent& e) {
    return e.kind == AdapterEventKind::disconnected && e.peripheral == strap_address;
  }));
  // The device is still listed while its adapter is off, so the check succeeds and answers false.
  // Compare the removed adapter in the next test, where the check itself fails.
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
  EXPECT_EQ(expect_error(run(central_->connect(strap))),
            "org.bluez.Error.NotReady: Resource Not Ready");
}

TEST_F(BluezCentralFaults, RemovingTheAdapterDuringALinkEndsItsEventsAndFailsTheLinkCheck) {
  discover({strap_address});
  link(strap);
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->remove_adapter("hci0");
  EXPECT_EQ(next_matching(events, [](const auto&) { return false; }), std::nullopt);
  // The adapter's devices went with it, so there is no link state left to report and the call
  // gives an error instead of false.
  EXPECT_FALSE(run(central_->is_connected(strap)).ok());
  EXPECT_FALSE(run(central_->disconnect(strap)).ok());
}

TEST_F(BluezCentralFaults, BluezLeavingDuringALinkEndsTheEventStreamAndFailsTheLinkCheck) {
  discover({strap_address});
  link(strap);
  expect_ok(run(central_->subscribe(strap, characteristic(strap,
                                                          ble::gatt::heart_rate_measurement))));
  // Held open while BlueZ leaves, so the loss strikes a central with both kinds of stream in use.
  auto notifications = expect_ok(run(central_->notifications(strap)));
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->leave_bus();
  EXPECT_EQ(next_matching(events, [](const auto&) { return false; }), std::nullopt);
  // Only the error's name is compared; the text after it is left open.
  EXPECT_TRUE(expect_error(run(central_->is_connected(strap))).starts_with(
      "org.freedesktop.DBus.Error.ServiceUnknown"));
  // The same central object must recover by itself, as nothing here builds it again.
  bluez_->return_to_bus();
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
}

TEST_F(BluezCentralFaults, StreamsAndCallsLeaveNoMatchRuleBehind) {
  discover({strap_address});
  // Counted after a scan but before any link, so the baseline holds only the rules the central
  // keeps for itself.
  const auto rules = bluez_->match_rules_of_clients();
  ASSERT_EQ(rules.size(), 1u) << "the central shares one connection";
  const auto baseline = rules.front();

  link(strap);
  const auto measurement = characteristic(strap, ble::gatt::heart_rate_measurement);
  // The streams of each round are destroyed at its end. A rule left behind by each would add up to
  // 20 or more over the baseline.
  for (int i = 0; i < 20; ++i) {
    auto events = expect_ok(run(central_->adapter_events(hci0)));
    auto notifications = expect_ok(run(central_->notifications(strap)));
    expect_ok(run(central_->subscribe(strap, measurement)));
    expect_ok(run(central_->read(strap, characteristic(strap, ble::gatt::battery_level))));
  }
  bluez_->leave_bus();
  bluez_->return_to_bus();
  // This call makes the central work with the returned BlueZ before its rules are counted.
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
  // Comparing the whole vector checks the number of connections as well as the number of rules.
  EXPECT_EQ(bluez_->match_rules_of_clients(), std::vector{baseline});
}

}  // namespace
}  // namespace vantrel::testing
