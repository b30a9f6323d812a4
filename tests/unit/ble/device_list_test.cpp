/*
 * Checks how peripherals become device summaries, from single advertisements up to the finished
 * list. Pure functions (merge_by_name, sort_by_signal, advertised_name) are tested on hand-made
 * data; the rest runs against the scripted central_ of BleTest. A refresh stores summaries of
 * heart-rate peripherals in the runtime's table, and list_devices then answers with a merged and
 * sorted copy, so the table can hold more entries than the list. Refreshing takes an adapter as an
 * argument, while list_devices depends on one cached in the runtime beforehand.
 */
#include "ble/device_list.hpp"

#include <gtest/gtest.h>

#include "ble/peripheral_summary.hpp"
#include "ble/wall_clock.hpp"
#include "unit/ble/ble_fixture.hpp"

namespace vantrel::ble {
namespace {

// Both flags are the same for each entry built here, so a merge or sort can be decided by nothing
// but name, signal, time and id.
DeviceSummary entry(std::string id, std::optional<std::string> name,
                    std::optional<std::int16_t> rssi, std::uint64_t last_seen_ms) {
  return DeviceSummary{std::move(id), std::move(name), rssi, true, false, last_seen_ms};
}

// Sorted so that the merge tests compare which entries survive without depending on the order
// merge_by_name returns them in.
std::vector<std::string> ids(std::vector<DeviceSummary> devices) {
  std::vector<std::string> found;
  for (const auto& device : devices) found.push_back(device.id);
  std::ranges::sort(found);
  return found;
}

TEST(MergeByNameTest, KeepsOneEntryPerNameTheStrongestOrElseTheLatestInEitherOrder) {
  struct Case {
    const char* what;
    DeviceSummary first;
    DeviceSummary second;
    std::string kept;
  };
  // The rows follow the order of the tie-breaks: signal first, then last sighting, then the
  // smaller id. In the first row both names reduce to the same key, and -50 beats -70 although A
  // was seen later (5 against 1). Missing, empty and blank names all fall under one key, so at
  // most one nameless device remains after a merge.
  const std::vector<Case> cases{
      {"names differing in case and blanks merge; the stronger signal wins",
       entry("A", "Polar H10", -70, 5), entry("B", "  polar h10 ", -50, 1), "B"},
      {"a stronger signal wins over a later sighting",
       entry("A", "Band", -40, 1), entry("B", "Band", -80, 2), "A"},
      {"on equal signals the later sighting wins",
       entry("A", "Band", -60, 1), entry("B", "Band", -60, 2), "B"},
      {"without signals the later sighting wins",
       entry("A", "Band", std::nullopt, 3), entry("B", "Band", std::nullopt, 4), "B"},
      {"any signal beats an unknown one, however recent",
       entry("A", "Band", std::nullopt, 3), entry("B", "Band", -100, 1), "B"},
      {"entries alike in signal and sighting keep the smaller id",
       entry("A", "Band", -60, 1), entry("B", "Band", -60, 1), "A"},
      {"all nameless entries share one key, empty names included",
       entry("A", std::nullopt, -90, 1), entry("B", "", -60, 1), "B"},
      {"a blank name is no name",
       entry("A", " \t", -70, 1), entry("B", std::nullopt, -80, 5), "A"},
  };
  for (const auto& c : cases) {
    // Each pair is merged both ways round, since a rule that merely kept the first or the last
    // entry on a tie would pass one of the two.
    EXPECT_EQ(ids(merge_by_name({c.first, c.second})), std::vector{c.kept}) << c.what;
    EXPECT_EQ(ids(merge_by_name({c.second, c.first})), std::vector{c.kept})
        << c.what << ", given in the other order";
  }
}

TEST(MergeByNameTest, KeepsDifferentNamesApart) {
  EXPECT_EQ(ids(merge_by_name({entry("A", "One", -90, 1), entry("B", "Two", -60, 1)})),
            (std::vector<std::string>{"A", "B"}));
}

TEST(SortBySignalTest, PutsTheStrongestFirstAndUnknownSignalsLast) {
  // "floor" has the lowest value a std::int16_t can hold. The expected order leaves "none" ahead
  // of it, as in the input, so a missing signal is not placed below -32768.
  std::vector<DeviceSummary> devices{entry("quiet", "a", -90, 1), entry("none", "b", {}, 1),
                                     entry("loud", "c", -30, 1), entry("floor", "d", -32768, 1),
                                     entry("mid", "e", -60, 1)};
  sort_by_signal(devices);
  std::vector<std::string> order;
  for (const auto& device : devices) order.push_back(device.id);
  EXPECT_EQ(order, (std::vector<std::string>{"loud", "mid", "quiet", "none", "floor"}));
}

TEST(AdvertisedNameTest, PrefersTheLocalNameAndDropsBlankOnes) {
  PeripheralProperties properties;
  // The alias is used while local_name is unset, with its surrounding blanks removed. Once
  // local_name is set, even to blanks, the alias is no longer consulted.
  properties.alternative_name = " Alias ";
  EXPECT_EQ(advertised_name(properties), "Alias");
  properties.local_name = "Local";
  EXPECT_EQ(advertised_name(properties), "Local");
  properties.local_name = "  ";
  EXPECT_EQ(advertised_name(properties), std::nullopt);  // blank local name hides the alias
}

class DeviceListTest : public BleTest {};

TEST_F(DeviceListTest, SummarizesAPeripheralFromItsAdvertisement) {
  const auto address = add_sensor(1, "  Polar H10\n", -55);
  central_->set_connected(address, true);
  // Taken before the summary is made, so it is a lower bound for last_seen_ms, which comes from
  // the clock and not from the advertisement.
  const auto before = unix_time_ms();
  const auto summary = run(summarize_peripheral(*central_, handle(address)));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->id, "00:00:00:00:00:01");
  EXPECT_EQ(summary->name, "Polar H10");
  EXPECT_EQ(summary->rssi, -55);
  EXPECT_TRUE(summary->has_heart_rate_service);
  EXPECT_TRUE(summary->is_connected);
  EXPECT_GE(summary->last_seen_ms, before);
}

TEST_F(DeviceListTest, APeripheralWithoutPropertiesHasNoNameSignalOrService) {
  // A peripheral known to the stack but without properties still yields a summary; the absent
  // values stay empty instead of turning into an error.
  central_->add_peripheral(test_address(2), std::nullopt);
  const auto summary = run(summarize_peripheral(*central_, handle(test_address(2))));
  ASSERT_TRUE(summary.ok());
  EXPECT_EQ(summary->name, std::nullopt);
  EXPECT_EQ(summary->rssi, std::nullopt);
  EXPECT_FALSE(summary->has_heart_rate_service);
}

TEST_F(DeviceListTest, HeartRateServiceDataAloneCountsAsTheService) {
  // The false argument keeps the service out of the ordinary advertisement, leaving the
  // service_data entry as the one thing that can mark this as a heart-rate device.
  auto properties = advertisement("Data only", -60, false);
  properties.service_data[gatt::heart_rate_service] = {0x01};
  central_->add_peripheral(test_address(3), properties);
  const auto summary = run(summarize_peripheral(*central_, handle(test_address(3))));
  ASSERT_TRUE(summary.ok());
  EXPECT_TRUE(summary->has_heart_rate_service);
}

TEST_F(DeviceListTest, SummarizingFailsWithTheStepThatFailed) {
  add_sensor(1);
  central_->fail(Operation::is_connected, "link layer busy");
  EXPECT_EQ(run(summarize_peripheral(*central_, handle(test_address(1)))).error().message,
            "读取连接状态失败: link layer busy");
  // Nothing has called succeed for is_connected, yet the message must now name the properties
  // step: that step comes before the connection check.
  central_->fail(Operation::properties, "gone");
  EXPECT_EQ(run(summarize_peripheral(*central_, handle(test_address(1)))).error().message,
            "读取设备属性失败: gone");
}

TEST_F(DeviceListTest, ListsOnlyHeartRatePeripheralsMergedAndStrongestFirst) {
  // "Band" and "band " share a key and -50 beats -80, so sensor 2 stands for both. Sensor 3
  // follows at -70 and sensor 4, without a signal, comes last. The speaker has the strongest
  // signal but no heart rate service, so it reaches neither the list nor the table.
  add_sensor(1, "Band", -80);
  add_sensor(2, "band ", -50);
  add_sensor(3, "Chest strap", -70);
  add_sensor(4, std::nullopt, std::nullopt);
  central_->add_peripheral(test_address(5), advertisement("Loud speaker", -10, false));
  cache_adapter();
  const auto listed = run(list_devices(*runtime_, *central_));
  std::vector<std::string> order;
  for (const auto& device : listed) order.push_back(device.id);
  EXPECT_EQ(order, (std::vector<std::string>{"00:00:00:00:00:02", "00:00:00:00:00:03",
                                             "00:00:00:00:00:04"}));
  EXPECT_EQ(snapshot().devices.size(), 4u);  // the table keeps every heart-rate entry
}

// The sensor exists in the stack but not in the table, so the empty answer together with zero
// peripherals calls proves that no refresh took place.
TEST_F(DeviceListTest, WithoutACachedAdapterListsTheTableWithoutAskingTheStack) {
  add_sensor(1);
  EXPECT_TRUE(run(list_devices(*runtime_, *central_)).empty());
  EXPECT_EQ(central_->calls(Operation::peripherals), 0);
}

TEST_F(DeviceListTest, AFailingRefreshKeepsWhatWasStoredBeforeTheFailure) {
  add_sensor(1, "First", -50);
  add_sensor(2, "Second", -60);
  add_sensor(3, "Third", -70);
  // The failure is tied to the second sensor alone. Summaries are stored one by one, so the first
  // is already in the table when the pass stops, and there is no rollback.
  central_->fail(Operation::properties, "flaky", test_address(2));
  const auto refreshed = run(refresh_devices(*runtime_, *central_, AdapterHandle{"hci0"}));
  ASSERT_FALSE(refreshed.ok());
  EXPECT_EQ(refreshed.error().message, "读取设备属性失败: flaky");
  const auto devices = snapshot().devices;
  EXPECT_TRUE(devices.contains("00:00:00:00:00:01"));
  EXPECT_FALSE(devices.contains("00:00:00:00:00:03"));  // never looked at in this pass

  cache_adapter();
  // list_devices runs the same failing refresh and still answers from the table, which holds just
  // the first sensor.
  EXPECT_EQ(run(list_devices(*runtime_, *central_)).size(), 1u);  // the error is ignored
}

TEST_F(DeviceListTest, RefreshFailsWhenTheStackCannotListPeripherals) {
  central_->fail(Operation::peripherals, "bus gone");
  EXPECT_EQ(run(refresh_devices(*runtime_, *central_, AdapterHandle{"hci0"})).error().message,
            "读取设备列表失败: bus gone");
}

TEST_F(DeviceListTest, FindsAPeripheralOnlyByItsExactId) {
  central_->add_peripheral({0xA4, 0xC1, 0x38, 0x0F, 0x12, 0x9E}, std::nullopt);
  const AdapterHandle adapter{"hci0"};
  const auto found = run(find_peripheral(*central_, adapter, "A4:C1:38:0F:12:9E"));
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found->address, (DeviceAddress{0xA4, 0xC1, 0x38, 0x0F, 0x12, 0x9E}));
  // The id is compared as text against the form device_id_text writes: lower case, a different
  // last byte, missing colons and an empty id all miss.
  for (const char* other : {"a4:c1:38:0f:12:9e", "A4:C1:38:0F:12:9F", "A4C1380F129E", ""}) {
    EXPECT_EQ(run(find_peripheral(*central_, adapter, other)).error().message,
              "未找到所选设备，请重新扫描")
        << other;
  }
  // A stack that cannot list its peripherals must not look like an unknown device, because the
  // not-found message tells the user to scan again.
  central_->fail(Operation::peripherals, "bus gone");
  EXPECT_EQ(run(find_peripheral(*central_, adapter, "A4:C1:38:0F:12:9E")).error().message,
            "读取设备列表失败: bus gone");
}

}  // namespace
}  // namespace vantrel::ble
