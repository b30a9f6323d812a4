// The BlueZ central's adapters: plugged in and out, powered on and off, held off by the system's
// switch, and the requests to switch their radio on.

#include <functional>
#include <ostream>

#include "central_fixture.hpp"

namespace vantrel::testing {
namespace {

using ble::AdapterChange;
using ble::AdapterChangeKind;
using ble::AdapterPower;

using BluezCentralAdapters = CentralFixture;

// Defined above the case table because objects at namespace scope in one file are initialised in
// order, and the table copies this handle.
const ble::AdapterHandle hci1{"hci1"};

// One thing done to the simulated BlueZ and the change the central then tells.
struct AdapterCase {
  std::string name;
  // Run once, after the change stream is open and the starting power has been checked.
  std::function<void(SimulatedBluez&)> act;
  // For a vanished adapter only the kind and the adapter are compared, so those rows leave the
  // power out.
  AdapterChange told;
  std::optional<AdapterPower> power_after;  // none: the adapter is not listed
};

// GoogleTest finds this overload by argument lookup and prints the case's name when a test fails,
// instead of the bytes of the struct.
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

// Each row runs against a fresh fixture whose hci0 starts powered on, so no row depends on the one
// before it.
const std::vector<AdapterCase> adapter_cases{
    {"PoweredOff", [](auto& b) { b.set_powered("hci0", false); },
     {AdapterChangeKind::power, hci0, AdapterPower::off}, AdapterPower::off},
    {"Blocked", [](auto& b) { b.set_blocked("hci0", true); },
     {AdapterChangeKind::power, hci0, AdapterPower::blocked}, AdapterPower::blocked},
    {"Removed", [](auto& b) { b.remove_adapter("hci0"); },
     {AdapterChangeKind::vanished, hci0}, std::nullopt},
    {"AnotherPluggedIn", [](auto& b) { b.add_adapter("hci1", "00:1A:7D:DA:71:11"); },
     {AdapterChangeKind::appeared, hci1, AdapterPower::on}, AdapterPower::on},
    {"BluezLeft", [](auto& b) { b.leave_bus(); }, {AdapterChangeKind::vanished, hci0},
     std::nullopt},
};

class BluezAdapterChanges : public CentralFixture,
                            public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(BluezAdapterChanges, AreToldAsTheyHappen) {
  const auto& c = GetParam();
  // Opened before the act, so the change cannot slip by ahead of the reader.
  auto changes = expect_ok(run(central_->adapter_changes()));
  // Without this starting point, a later "off" or "blocked" would not prove that anything changed.
  EXPECT_EQ(expect_ok(run(central_->adapter_power(hci0))), AdapterPower::on);
  c.act(*bluez_);
  const auto told = next_matching(changes, [&](const AdapterChange& change) {
    return change.kind == c.told.kind && change.adapter == c.told.adapter &&
           (change.kind == AdapterChangeKind::vanished || change.power == c.told.power);
  });
  ASSERT_TRUE(told.has_value());
  // The result is kept unopened, because expect_ok would throw in the rows where the adapter is
  // gone and an error is the right answer.
  const auto power = run(central_->adapter_power(c.told.adapter));
  if (c.power_after) {
    EXPECT_EQ(expect_ok(power), *c.power_after);
  } else {
    // An adapter that is not listed gives an error, which keeps "gone" apart from "off".
    EXPECT_FALSE(power.ok());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BluezAdapterChanges, ::testing::ValuesIn(adapter_cases),
                         [](const auto& info) { return info.param.name; });

TEST_F(BluezCentralAdapters, AnAdapterPluggedBackInIsToldAsAppearing) {
  auto changes = expect_ok(run(central_->adapter_changes()));
  bluez_->remove_adapter("hci0");
  bluez_->add_adapter("hci0", "00:1A:7D:DA:71:10");
  // The stream may tell of the removal first; next_matching skips whatever is not the appearance.
  EXPECT_TRUE(next_matching(changes, [](const AdapterChange& change) {
    return change.kind == AdapterChangeKind::appeared && change.adapter == hci0;
  }));
  // Comparing the whole list also shows that the returned adapter is not listed twice.
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
}

TEST_F(BluezCentralAdapters, BluezReturningTellsItsAdapterAppearing) {
  // This one stream has to outlive BlueZ's absence, since it is not opened again after the return.
  auto changes = expect_ok(run(central_->adapter_changes()));
  bluez_->leave_bus();
  bluez_->return_to_bus();
  EXPECT_TRUE(next_matching(changes, [](const AdapterChange& change) {
    return change.kind == AdapterChangeKind::appeared && change.adapter == hci0;
  }));
}

TEST_F(BluezCentralAdapters, SwitchingTheRadioOnAndOff) {
  auto changes = expect_ok(run(central_->adapter_changes()));
  EXPECT_EQ(expect_ok(run(central_->set_adapter_power(hci0, false))), ble::PowerSwitch::switched);
  EXPECT_EQ(expect_ok(run(central_->adapter_power(hci0))), AdapterPower::off);
  EXPECT_EQ(expect_ok(run(central_->set_adapter_power(hci0, true))), ble::PowerSwitch::switched);
  // The change to off made above is passed over here, because the predicate accepts only power on.
  EXPECT_TRUE(next_matching(changes, [](const AdapterChange& change) {
    return change.kind == AdapterChangeKind::power && change.power == AdapterPower::on;
  }));
  EXPECT_EQ(expect_ok(run(central_->adapter_power(hci0))), AdapterPower::on);
}

TEST_F(BluezCentralAdapters, ARefusalToSwitchTheRadioOnSaysWhy) {
  bluez_->set_blocked("hci0", true);
  EXPECT_EQ(expect_ok(run(central_->set_adapter_power(hci0, true))), ble::PowerSwitch::blocked);
  bluez_->set_blocked("hci0", false);
  // Lifting the block leaves the radio off, so the requests below still have something to switch.
  EXPECT_EQ(expect_ok(run(central_->adapter_power(hci0))), AdapterPower::off);
  // Refusals of BlueZ's own policy and of the bus's read alike; other failures keep their words.
  for (const auto* refusal : {"org.bluez.Error.NotAuthorized", "org.bluez.Error.NotPermitted",
                              "org.freedesktop.DBus.Error.AccessDenied"}) {
    // The failure is armed anew for each request. None is left after the Busy one, so the last
    // request goes through and reports switched.
    bluez_->fail_next("Set", refusal, "refused");
    EXPECT_EQ(expect_ok(run(central_->set_adapter_power(hci0, true))),
              ble::PowerSwitch::not_allowed)
        << refusal;
  }
  bluez_->fail_next("Set", "org.bluez.Error.Busy", "busy");
  EXPECT_EQ(expect_error(run(central_->set_adapter_power(hci0, true))),
            "org.bluez.Error.Busy: busy");
  EXPECT_EQ(expect_ok(run(central_->set_adapter_power(hci0, true))), ble::PowerSwitch::switched);
}

}  // namespace
}  // namespace vantrel::testing
