// The BlueZ central among a crowd of advertisers whose signal strength changes every second:
// devices are resolved from what their signals carry, without asking BlueZ per event, and the
// events a reader has not taken yet coalesce.

#include <set>
#include <utility>

#include "central_fixture.hpp"
#include "fakes/task_runner.hpp"

namespace vantrel::testing {
namespace {

using ble::AdapterEventKind;

constexpr std::size_t crowd_size = 40;
// A crowd's signals take a while to reach the central on a busy machine.
constexpr auto crowd_patience = 10s;

class BluezCentralInACrowd : public CentralFixture {
protected:
  BluezCentralInACrowd() : CentralFixture("crowd.json") {}

  // Starts scanning and waits until every advertiser and the strap are listed.
  ble::AdapterEvents scan_until_everyone_is_listed() {
    auto events = expect_ok(run(central_->adapter_events(hci0)));
    expect_ok(run(central_->start_scan(hci0, {})));
    EXPECT_TRUE(eventually([&] {
      return expect_ok(run(central_->peripherals(hci0))).size() == crowd_size + 1;
    }, crowd_patience));
    return events;
  }

  std::optional<std::int16_t> strap_rssi() {
    const auto properties = expect_ok(run(central_->properties(strap)));
    return properties ? properties->rssi : std::nullopt;
  }

};

TEST_F(BluezCentralInACrowd, ADeviceIsResolvedFromWhatItsSignalsCarry) {
  auto events = expect_ok(run(central_->adapter_events(hci0)));
  expect_ok(run(central_->start_scan(hci0, {})));
  ASSERT_TRUE(next_matching(events, [](const ble::AdapterEvent& e) {
    return e.kind == AdapterEventKind::discovered && e.peripheral == strap_address;
  }));
  // What InterfacesAdded announced is there as soon as the event is.
  const auto announced = expect_ok(run(central_->properties(strap)));
  ASSERT_TRUE(announced);
  EXPECT_EQ(announced->local_name, "Chest Strap");
  EXPECT_EQ(announced->services, std::vector{ble::gatt::heart_rate_service});
  EXPECT_FALSE(expect_ok(run(central_->is_connected(strap))));

  // And so is what each PropertiesChanged carries, once its event arrives.
  bluez_->set_rssi(strap_text, -41);
  const auto moved = next_matching(events, [](const ble::AdapterEvent& e) {
    return e.kind == AdapterEventKind::rssi_update && e.peripheral == strap_address &&
           e.rssi == -41;
  });
  ASSERT_TRUE(moved);
  EXPECT_EQ(strap_rssi(), -41);
  link(strap);
  EXPECT_TRUE(expect_ok(run(central_->is_connected(strap))));

  // Stopping discovery invalidates the signal strength (BlueZ says so before it answers);
  // removing the device forgets it.
  expect_ok(run(central_->stop_scan(hci0)));
  EXPECT_EQ(strap_rssi(), std::nullopt);
  bluez_->remove_device(strap_text);
  EXPECT_TRUE(eventually([&] { return !run(central_->properties(strap)).ok(); }, crowd_patience));
  EXPECT_EQ(expect_error(run(central_->is_connected(strap))), "BlueZ does not list the device");
}

TEST_F(BluezCentralInACrowd, AdvertisersCostNoCallPerEvent) {
  auto events = scan_until_everyone_is_listed();
  const auto before = bluez_->call_counts();
  // Two rounds of every advertiser's signal changing, each looked up as the core does.
  std::size_t changes = 0;
  while (changes < 2 * crowd_size) {
    const auto event = next_matching(events, [](const ble::AdapterEvent& e) {
      return e.kind == AdapterEventKind::rssi_update;
    });
    ASSERT_TRUE(event);
    const ble::PeripheralHandle advertiser{hci0, *event->peripheral};
    ASSERT_TRUE(expect_ok(run(central_->properties(advertiser))));
    EXPECT_FALSE(expect_ok(run(central_->is_connected(advertiser))));
    EXPECT_EQ(expect_ok(run(central_->peripherals(hci0))).size(), crowd_size + 1);
    ++changes;
  }
  EXPECT_EQ(bluez_->call_counts(), before);
  EXPECT_EQ(before.at("GetManagedObjects"), 1u) << "the tree is read once, then followed";
  EXPECT_FALSE(before.contains("GetAll"));
}

TEST_F(BluezCentralInACrowd, EventsNotTakenYetCoalesceAndTheNewestWins) {
  auto events = scan_until_everyone_is_listed();
  for (const std::int16_t rssi : {-41, -42, -43}) bluez_->set_rssi(strap_text, rssi);
  // BlueZ answers after the signals it sent before, so once it has, they have all been read.
  expect_ok(run(central_->adapters()));
  EXPECT_EQ(strap_rssi(), -43);

  std::vector<std::int16_t> strap_signals;
  std::set<std::pair<ble::DeviceAddress, AdapterEventKind>> seen;
  while (auto event = events.try_next()) {
    const auto peripheral = event->peripheral.value_or(ble::DeviceAddress{});
    EXPECT_TRUE(seen.emplace(peripheral, event->kind).second)
        << "two events of one kind for peripheral " << int(peripheral[5]);
    if (event->kind == AdapterEventKind::rssi_update && event->peripheral == strap_address) {
      strap_signals.push_back(*event->rssi);
    }
  }
  EXPECT_EQ(strap_signals, std::vector<std::int16_t>{-43});
  EXPECT_LE(seen.size(), 3 * (crowd_size + 1)) << "discovered, signal and updates at most";
}

TEST_F(BluezCentralInACrowd, LinkChangesAreNeverMerged) {
  auto events = scan_until_everyone_is_listed();
  link(strap);
  bluez_->drop_link(strap_text);
  link(strap);
  ASSERT_TRUE(eventually([&] { return expect_ok(run(central_->is_connected(strap))); },
                         crowd_patience));
  std::vector<AdapterEventKind> link_changes;
  while (auto event = events.try_next()) {
    if (event->peripheral == strap_address && (event->kind == AdapterEventKind::connected ||
                                               event->kind == AdapterEventKind::disconnected)) {
      link_changes.push_back(event->kind);
    }
  }
  EXPECT_EQ(link_changes, (std::vector{AdapterEventKind::connected, AdapterEventKind::disconnected,
                                       AdapterEventKind::connected}));
}

}  // namespace
}  // namespace vantrel::testing
