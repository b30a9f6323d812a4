// The BlueZ central's adapters, scanning and peripheral properties against the simulated BlueZ;
// BlueZ or its adapter missing, and BlueZ coming back.

#include <algorithm>

#include "central_fixture.hpp"

namespace vantrel::testing {
namespace {

using ble::AdapterEventKind;

using BluezCentralScan = CentralFixture;

// Matches on kind and address together, since one adapter's stream mixes the events of several
// peripherals: on kind alone the lamp's discovery would pass for the strap's.
bool is_event(const ble::AdapterEvent& event, AdapterEventKind kind,
              const ble::DeviceAddress& address) {
  return event.kind == kind && event.peripheral == address;
}

// hci2 is added before hci1 on purpose: a list in order of arrival would read hci0, hci2, hci1 and
// fail. After the removal hci0 must be gone, so an answer kept from an earlier call would fail
// too.
TEST_F(BluezCentralScan, AdaptersAreTheAdapterObjectsInPathOrder) {
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
  bluez_->add_adapter("hci2", "00:1A:7D:DA:71:12");
  bluez_->add_adapter("hci1", "00:1A:7D:DA:71:11");
  EXPECT_EQ(expect_ok(run(central_->adapters())),
            (std::vector<ble::AdapterHandle>{{"hci0"}, {"hci1"}, {"hci2"}}));
  bluez_->remove_adapter("hci0");
  EXPECT_EQ(expect_ok(run(central_->adapters())),
            (std::vector<ble::AdapterHandle>{{"hci1"}, {"hci2"}}));
}

TEST_F(BluezCentralScan, ScanningReportsEveryAdvertisingPeripheralAsDiscovered) {
  // The stream is opened before the scan starts, so that the first discoveries have somewhere to
  // go. The empty list on the next line shows that what is found later comes from this scan.
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  EXPECT_TRUE(expect_ok(run(central_->peripherals(hci0))).empty());
  expect_ok(run(central_->start_scan(hci0, {})));
  for (const auto& address :
       {strap_address, nameless_address, indicating_address, lamp_address, slow_address}) {
    // The failure message names the peripheral by the last byte of its address, cast to int so
    // that it prints as a number and not as a character.
    EXPECT_TRUE(next_matching(events, [&](const ble::AdapterEvent& e) {
      return is_event(e, AdapterEventKind::discovered, address);
    })) << "no discovery of peripheral " << int(address[5]);
  }
  const auto rssi = next_matching(events, [](const ble::AdapterEvent& e) {
    return is_event(e, AdapterEventKind::rssi_update, strap_address);
  });
  ASSERT_TRUE(rssi);
  // The signal varies, so a window is checked instead of one value: -53 and -47 still pass, -54
  // and -46 do not.
  EXPECT_GE(*rssi->rssi, -53);
  EXPECT_LE(*rssi->rssi, -47);

  const auto peripherals = expect_ok(run(central_->peripherals(hci0)));
  // Compares the whole vector, so a missing peripheral, an additional one or another order fails.
  EXPECT_EQ(peripherals, (std::vector<ble::PeripheralHandle>{
                             strap, nameless, indicating, {hci0, lamp_address}, slow_resolver}));
  expect_ok(run(central_->stop_scan(hci0)));
}

TEST_F(BluezCentralScan, PropertiesCarryNamesSignalAndWhereHeartRateIsAdvertised) {
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  // Properties are read after these three discoveries, because before them the central may not
  // know the peripherals yet. ASSERT ends the test here, as the checks below would mean nothing
  // without them.
  for (const auto& address : {strap_address, nameless_address, lamp_address}) {
    ASSERT_TRUE(next_matching(events, [&](const ble::AdapterEvent& e) {
      return is_event(e, AdapterEventKind::discovered, address);
    }));
  }

  // Two layers are checked: expect_ok takes the value out of the Result, and the ASSERT then makes
  // sure that the optional inside holds properties before it is dereferenced.
  const auto strap_properties = expect_ok(run(central_->properties(strap)));
  ASSERT_TRUE(strap_properties);
  EXPECT_EQ(strap_properties->local_name, "Chest Strap");
  EXPECT_EQ(strap_properties->alternative_name, "Chest Strap");
  ASSERT_TRUE(strap_properties->rssi);
  EXPECT_GE(*strap_properties->rssi, -53);
  EXPECT_EQ(strap_properties->services, std::vector{ble::gatt::heart_rate_service});
  EXPECT_TRUE(strap_properties->service_data.empty());

  const auto nameless_properties = expect_ok(run(central_->properties(nameless)));
  ASSERT_TRUE(nameless_properties);
  // A peripheral without a name must give nullopt. An empty string or its address put in the
  // name's place would fail here.
  EXPECT_EQ(nameless_properties->local_name, std::nullopt);
  EXPECT_EQ(nameless_properties->alternative_name, std::nullopt);
  // This sensor shows heart rate in its service data and lists no services, so code that looks for
  // heart rate sensors has to consult both fields.
  EXPECT_TRUE(nameless_properties->services.empty());
  EXPECT_TRUE(nameless_properties->service_data.contains(ble::gatt::heart_rate_service));

  const auto lamp_properties = expect_ok(run(central_->properties({hci0, lamp_address})));
  ASSERT_TRUE(lamp_properties);
  // The lamp's service is not heart rate and is still reported: properties() does not filter,
  // which leaves the choice of peripherals to its caller.
  EXPECT_EQ(lamp_properties->services, std::vector{ble::Uuid::from_short(0x1812)});
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
  expect_ok(run(central_->stop_scan(hci0)));
}

// Callers need not track whether a scan is running: a stop before the first start, a second start
// and a second stop each succeed.
TEST_F(BluezCentralScan, StartingTwiceAndStoppingWhileStoppedSucceed) {
  expect_ok(run(central_->stop_scan(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  expect_ok(run(central_->start_scan(hci0, {})));
  expect_ok(run(central_->stop_scan(hci0)));
  expect_ok(run(central_->stop_scan(hci0)));
}

TEST_F(BluezCentralScan, MissingBluetoothdFailsEveryCallUntilItComesBack) {
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->leave_bus();
  // The predicate is never true, so this reads past whatever the stream still holds, and nullopt
  // is the one answer that passes.
  EXPECT_EQ(next_matching(events, [](const auto&) { return false; }), std::nullopt);
  EXPECT_TRUE(expect_error(run(central_->adapter_events(hci0))).starts_with(
      "org.freedesktop.DBus.Error.ServiceUnknown"));

  const auto message = expect_error(run(central_->adapters()));
  EXPECT_TRUE(message.starts_with("org.freedesktop.DBus.Error.ServiceUnknown: ")) << message;
  EXPECT_TRUE(expect_error(run(central_->start_scan(hci0, {}))).starts_with(
      "org.freedesktop.DBus.Error.ServiceUnknown"));
  EXPECT_TRUE(expect_error(run(central_->peripherals(hci0))).starts_with(
      "org.freedesktop.DBus.Error.ServiceUnknown"));

  // The same central object carries on after the return, but with a new event stream: the one
  // opened before BlueZ left is not used again.
  bluez_->return_to_bus();
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
  auto back = expect_ok(run(central_->adapter_events(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  EXPECT_TRUE(next_matching(back, [](const ble::AdapterEvent& e) {
    return is_event(e, AdapterEventKind::discovered, strap_address);
  }));
}

TEST_F(BluezCentralScan, RemovedAdapterEndsItsEventStream) {
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  bluez_->remove_adapter("hci0");
  EXPECT_EQ(next_matching(events, [](const auto&) { return false; }), std::nullopt);
  // An empty answer from next_matching could also mean a quiet stream; finished() tells that it
  // has really ended.
  EXPECT_TRUE(events.finished());
  EXPECT_TRUE(expect_ok(run(central_->adapters())).empty());
  EXPECT_FALSE(run(central_->start_scan(hci0, {})).ok());
  EXPECT_FALSE(run(central_->adapter_events(hci0)).ok());
}

TEST_F(BluezCentralScan, PoweredOffAdapterReportsItsStateAndRefusesToScan) {
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  bluez_->set_powered("hci0", false);
  const auto state = next_matching(
      events, [](const ble::AdapterEvent& e) { return e.kind == AdapterEventKind::state_update; });
  ASSERT_TRUE(state);
  EXPECT_EQ(state->powered, false);
  EXPECT_EQ(expect_error(run(central_->start_scan(hci0, {}))),
            "org.bluez.Error.NotReady: Resource Not Ready");
  // Stopping succeeds on an adapter without power, although starting was just refused.
  expect_ok(run(central_->stop_scan(hci0)));

  // The stream opened before the power went off delivers again afterwards. Power loss keeps a
  // stream alive, while removing the adapter ends it.
  bluez_->set_powered("hci0", true);
  expect_ok(run(central_->start_scan(hci0, {})));
  EXPECT_TRUE(next_matching(events, [](const ble::AdapterEvent& e) {
    return is_event(e, AdapterEventKind::discovered, strap_address);
  }));
}

// Here hci0 names an adapter that does not exist until a test adds it.
class BluezCentralWithoutAdapter : public CentralFixture {
protected:
  BluezCentralWithoutAdapter() : CentralFixture("no_adapter.json") {}
};

// Having no adapter is a successful, empty answer to adapters(), while calls that name hci0 are
// errors.
TEST_F(BluezCentralWithoutAdapter, NoAdapterIsAnEmptyListAndItsCallsFail) {
  EXPECT_TRUE(expect_ok(run(central_->adapters())).empty());
  EXPECT_FALSE(run(central_->adapter_events(hci0)).ok());
  EXPECT_FALSE(run(central_->start_scan(hci0, {})).ok());
  bluez_->add_adapter("hci0", "00:1A:7D:DA:71:10");
  EXPECT_EQ(expect_ok(run(central_->adapters())), std::vector{hci0});
}

// The central's adapters, asked on a runtime of the test's own.
Result<std::vector<ble::AdapterHandle>> adapters_of(platform::BluezCentral& central) {
  asio::io_context io;
  std::optional<Result<std::vector<ble::AdapterHandle>>> answer;
  asio::co_spawn(io, [&]() -> asio::awaitable<void> { answer = co_await central.adapters(); },
                 asio::detached);
  // run() returns once the coroutine has finished, as nothing else is queued on this context. The
  // captured references therefore stay valid, and the answer is set before it is read.
  io.run();
  return std::move(*answer);
}

TEST(BluezCentralWithoutBus, UnreachableSystemBusIsAnErrorAndTheNextCallTriesAgain) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vantrel-system-bus", 1);
  platform::BluezCentral central;
  const auto unreachable = adapters_of(central);
  ASSERT_FALSE(unreachable.ok());
  EXPECT_FALSE(unreachable.error().message.empty());

  // The constructor points DBUS_SYSTEM_BUS_ADDRESS at its own bus, replacing the path set above,
  // so the central that failed a moment ago now finds a bus.
  SimulatedBluez bluez("sensors.json");
  const auto reachable = adapters_of(central);
  ASSERT_TRUE(reachable.ok()) << reachable.error().message;
  EXPECT_EQ(reachable.value(), std::vector{hci0});
}

TEST(BluezCentralWithoutBus, ABusThatWentAwayIsOpenedAgainByTheNextCall) {
  platform::BluezCentral central;
  // Held by pointer so that the bus can be taken down in mid-test. The second one gets a new
  // folder and thus a new address, which the central must pick up.
  auto first = std::make_unique<SimulatedBluez>("sensors.json");
  ASSERT_TRUE(adapters_of(central).ok());
  first.reset();
  EXPECT_FALSE(adapters_of(central).ok());

  SimulatedBluez second("sensors.json");
  const auto again = adapters_of(central);
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again.value(), std::vector{hci0});
}

}  // namespace
}  // namespace vantrel::testing
