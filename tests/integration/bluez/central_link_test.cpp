// The BlueZ central's link to one peripheral against the simulated BlueZ: connecting, service
// discovery, characteristics, notifications, reads, and links that drop or end.

#include "central_fixture.hpp"

namespace vantrel::testing {
namespace {

using ble::AdapterEventKind;
using Bytes = std::vector<std::uint8_t>;
namespace property = ble::characteristic_property;

class BluezCentralLink : public CentralFixture {
protected:
  // The strap, linked and subscribed to Heart Rate Measurement, with its notification stream.
  ble::Notifications subscribed_strap() {
    // The order is fixed: a device must be listed before it can be linked, and its services
    // discovered before the measurement can be found.
    discover({strap_address});
    link(strap);
    const auto measurement = characteristic(strap, ble::gatt::heart_rate_measurement);
    expect_ok(run(central_->subscribe(strap, measurement)));
    return expect_ok(run(central_->notifications(strap)));
  }

  Bytes read(const ble::PeripheralHandle& peripheral, ble::Uuid uuid) {
    // Looks the characteristic up anew for each read, and throws if the peripheral lacks it or the
    // read fails.
    return expect_ok(run(central_->read(peripheral, characteristic(peripheral, uuid))));
  }
};

bool is_disconnection_of_strap(const ble::AdapterEvent& event) {
  return event.kind == AdapterEventKind::disconnected && event.peripheral == strap_address;
}

TEST_F(BluezCentralLink, ConnectingBringsTheLinkUpAndDiscoveryFindsEveryCharacteristic) {
  discover({strap_address});
  // Opened before linking, so the connected event is still to come when the test looks for it.
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
  link(strap);
  EXPECT_TRUE(expect_ok(run(central_->is_connected(strap))));
  EXPECT_TRUE(next_matching(events, [](const ble::AdapterEvent& e) {
    return e.kind == AdapterEventKind::connected && e.peripheral == strap_address;
  }));
  // Connecting and discovering again on a link that is already up must succeed as well.
  expect_ok(run(central_->connect(strap)));
  expect_ok(run(central_->discover_services(strap)));

  const auto heart_rate = ble::gatt::heart_rate_service;
  // Compared by position, so this is also the order in which the central must list them: by
  // service, then by characteristic within it.
  const std::vector<std::tuple<ble::Uuid, ble::Uuid, std::uint8_t>> expected{
      {heart_rate, ble::gatt::heart_rate_measurement, property::notify},
      {heart_rate, ble::gatt::body_sensor_location, property::read},
      {ble::Uuid::from_short(0x180F), ble::gatt::battery_level, property::read | property::notify},
      {ble::Uuid::from_short(0x180A), ble::gatt::manufacturer_name, property::read},
      {ble::Uuid::from_short(0x180A), ble::gatt::model_number, property::read},
      {ble::Uuid::from_short(0x180A), ble::gatt::firmware_revision, property::read},
  };
  const auto found = expect_ok(run(central_->characteristics(strap)));
  // Stops the test on a different count, as the loop would otherwise index past the end of the
  // shorter list.
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [service, uuid, properties] = expected[i];
    EXPECT_EQ(found[i].service, service) << i;
    EXPECT_EQ(found[i].uuid, uuid) << i;
    EXPECT_EQ(found[i].properties, properties) << i;
  }
  EXPECT_LT(found[0].handle, found[1].handle);
}

TEST_F(BluezCentralLink, AnIndicateOnlyMeasurementShowsOnlyTheIndicateFlag) {
  discover({indicating_address});
  link(indicating);
  // Compares the whole set of flags, so a notify flag alongside indicate would fail too.
  EXPECT_EQ(characteristic(indicating, ble::gatt::heart_rate_measurement).properties,
            property::indicate);
}

TEST_F(BluezCentralLink, SubscribingDeliversMeasurementsAndOddValuesUnchanged) {
  auto notifications = subscribed_strap();
  const auto first = next_matching(notifications, [](const auto&) { return true; });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->characteristic, ble::gatt::heart_rate_measurement);
  // The simulator's regular measurement: a flags byte of 0, meaning an 8-bit rate, then 72 beats
  // per minute.
  EXPECT_EQ(first->value, (Bytes{0x00, 72}));

  // An empty value; a flags byte announcing a 16-bit rate with no rate after it; the same with
  // only half the rate; and a rate of 72 followed by two RR intervals, 0x0100 and 0x0302. The
  // central must pass them on without judging them.
  const std::vector<Bytes> odd{{}, {0x01}, {0x01, 0x48}, {0x10, 0x48, 0x00, 0x01, 0x02, 0x03}};
  // All four are sent before any is read, so the stream has to keep each of them, in order.
  for (const auto& value : odd) bluez_->notify(strap_text, value);
  for (const auto& value : odd) {
    // Regular measurements may arrive in between and are skipped, which is why no odd value may
    // equal the regular one.
    const auto sent = next_matching(
        notifications, [](const ble::Notification& n) { return n.value != Bytes{0x00, 72}; });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value, value);
  }
}

TEST_F(BluezCentralLink, SixteenBitMeasurementsArriveWhole) {
  discover({nameless_address});
  link(nameless);
  expect_ok(run(central_->subscribe(nameless, characteristic(nameless,
                                                             ble::gatt::heart_rate_measurement))));
  auto notifications = expect_ok(run(central_->notifications(nameless)));
  const auto first = next_matching(notifications, [](const auto&) { return true; });
  ASSERT_TRUE(first);
  // Flag bit 0 marks a 16-bit rate, low byte first: 0x2C, 0x01 is 0x012C, or 300.
  EXPECT_EQ(first->value, (Bytes{0x01, 0x2C, 0x01}));
}

TEST_F(BluezCentralLink, ReadsReturnTheBytesThePeripheralHolds) {
  auto notifications = subscribed_strap();
  EXPECT_EQ(read(strap, ble::gatt::battery_level), Bytes{86});
  // The trailing zero byte belongs to the value and is not trimmed.
  EXPECT_EQ(read(strap, ble::gatt::manufacturer_name), (Bytes{'A', 'c', 'm', 'e', 0}));
  // Not valid UTF-8, as 0x28 cannot follow 0xC3, so the bytes must come back without any text
  // conversion.
  EXPECT_EQ(read(strap, ble::gatt::model_number), (Bytes{0xC3, 0x28}));
  EXPECT_EQ(read(strap, ble::gatt::firmware_revision), (Bytes{'2', '.', '1'}));
  EXPECT_EQ(read(strap, ble::gatt::body_sensor_location), Bytes{1});
  // 200 is no possible percentage, yet a read hands it over as it is. It also shows that a read
  // fetches the new value instead of repeating the 86 from before.
  bluez_->set_value(strap_text, "2a19", {200});
  EXPECT_EQ(read(strap, ble::gatt::battery_level), Bytes{200});
  // Reads refresh BlueZ's cached values too; only subscribed characteristics are notifications.
  EXPECT_FALSE(next_matching(notifications, [](const ble::Notification& n) {
    // Measurements keep arriving and are skipped, so a passing test waits out the full 300 ms.
    return n.characteristic != ble::gatt::heart_rate_measurement;
  }, 300ms));
}

TEST_F(BluezCentralLink, ADroppedLinkIsADisconnectionNotAnEndedStreamAndCanBeMadeAgain) {
  auto notifications = subscribed_strap();
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  bluez_->drop_link(strap_text);
  EXPECT_TRUE(next_matching(events, is_disconnection_of_strap));
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
  // Nothing is accepted, so none comes back whether the time ran out or the stream ended;
  // finished() below tells the two apart.
  EXPECT_FALSE(next_matching(notifications, [](const auto&) { return false; }, 300ms));
  EXPECT_FALSE(notifications.finished());

  // The new link starts from nothing: services are discovered and the measurement subscribed again
  // before notifications flow.
  link(strap);
  expect_ok(run(central_->subscribe(strap, characteristic(strap,
                                                          ble::gatt::heart_rate_measurement))));
  auto again = expect_ok(run(central_->notifications(strap)));
  EXPECT_TRUE(next_matching(again, [](const auto&) { return true; }));
}

TEST_F(BluezCentralLink, DisconnectingALinkBluezSaysIsNotConnectedCountsAsDone) {
  discover({strap_address});
  link(strap);
  bluez_->fail_next("Disconnect", "org.bluez.Error.NotConnected", "Not Connected");
  // The link the caller wants gone is already gone, so this one error is turned into success.
  expect_ok(run(central_->disconnect(strap)));
  // Any other refusal is still a failure.
  bluez_->fail_next("Disconnect", "org.bluez.Error.Failed", "busy");
  EXPECT_EQ(expect_error(run(central_->disconnect(strap))), "org.bluez.Error.Failed: busy");
}

TEST_F(BluezCentralLink, NotificationsEndedByThePeripheralEndTheStreamWhileTheLinkStays) {
  auto notifications = subscribed_strap();
  bluez_->end_notifications(strap_text);
  EXPECT_EQ(next_matching(notifications, [](const auto&) { return false; }), std::nullopt);
  // Confirms that the search above ended with the stream and not at its time limit.
  EXPECT_TRUE(notifications.finished());
  EXPECT_TRUE(expect_ok(run(central_->is_connected(strap))));
  expect_ok(run(central_->disconnect(strap)));
  // After an ordinary disconnect the device is still listed, so the check answers false and does
  // not fail.
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
}

TEST_F(BluezCentralLink, AHundredNotificationsASecondArriveInOrder) {
  auto notifications = subscribed_strap();
  // An interval of 10 ms gives a hundred a second, so the 300 reads below cover about three
  // seconds.
  bluez_->set_notify_interval(strap_text, 10);
  for (int i = 0; i < 300; ++i) {
    const auto next = next_matching(notifications, [](const auto&) { return true; });
    ASSERT_TRUE(next) << i;
    ASSERT_EQ(next->value, (Bytes{0x00, 72})) << i;
  }
}

// Races a call against a short limit the way the core races its 10-second limits.
template <typename T>
asio::awaitable<bool> gives_up_within(asio::awaitable<T> call, std::chrono::milliseconds limit) {
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer timer(co_await asio::this_coro::executor, limit);
  // When the timer wins, the call is cancelled, and the operator returns only once the call has
  // wound up. A call that ignored cancellation would therefore keep this from returning.
  auto first = co_await (std::move(call) || timer.async_wait(asio::use_awaitable));
  co_return first.index() == 1;
}

TEST_F(BluezCentralLink, AConnectionThatTakesTooLongIsAbandonedAndAborted) {
  discover({strap_address});
  // 15 seconds, far beyond the 300 ms limit, so the timer wins the race.
  bluez_->set_connect_delay(strap_text, 15000);
  EXPECT_TRUE(run(gives_up_within(central_->connect(strap), 300ms)));
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));
  // The abandoned attempt was aborted in BlueZ: a new one is not "in progress".
  bluez_->set_connect_delay(strap_text, 50);
  // With the delay down to 50 ms, linking fails only if the abandoned attempt is still in the way.
  link(strap);
}

TEST_F(BluezCentralLink, ServiceDiscoveryThatTakesTooLongIsAbandoned) {
  discover({slow_address});
  // Connects without link(), which would go on to wait for the slow service discovery itself.
  expect_ok(run(central_->connect(slow_resolver)));
  EXPECT_TRUE(run(gives_up_within(central_->discover_services(slow_resolver), 300ms)));
}

TEST_F(BluezCentralLink, ServiceDiscoveryFailsWhenTheLinkDropsWhileWaiting) {
  discover({slow_address});
  expect_ok(run(central_->connect(slow_resolver)));
  // run blocks its caller, so the discovery waits on a thread of its own while the test drops the
  // link.
  auto waiting = std::async(std::launch::async, [&] {
    return run(central_->discover_services(slow_resolver));
  });
  // Gives the discovery time to start and be waiting when the link drops.
  std::this_thread::sleep_for(200ms);
  bluez_->drop_link("C0:00:00:00:00:05");
  EXPECT_EQ(expect_error(waiting.get()), "the link went down");
  // Asked again with the link already down, discovery gives the same error as when it was
  // interrupted.
  EXPECT_EQ(expect_error(run(central_->discover_services(slow_resolver))), "the link went down");
}

// A call pending when the bus goes away fails at once (the bus library answers it for the lost
// connection) instead of waiting for good: a link check has no time limit of its own.
TEST_F(BluezCentralLink, ACallPendingWhenTheBusBreaksFailsAtOnce) {
  discover({strap_address});
  bluez_->set_connect_delay(strap_text, 15000);
  auto waiting = std::async(std::launch::async, [&] { return run(central_->connect(strap)); });
  std::this_thread::sleep_for(300ms);
  // Destroys the simulator under the pending call. TearDown later resets the empty pointer, which
  // does nothing.
  bluez_.reset();
  // The connect delay of 15 seconds cannot have passed by now (0.3 + 5 seconds at most), so an
  // answer in this time comes from the broken bus and not from the connection attempt finishing.
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready) << "the call still waits";
  EXPECT_FALSE(waiting.get().ok());
}

}  // namespace
}  // namespace vantrel::testing
