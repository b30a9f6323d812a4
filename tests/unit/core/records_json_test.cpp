/*
 * Pins the exact JSON text of the records, including key order, because the comparisons are made
 * on strings and not on parsed values. Each test builds a record, converts it with to_json and
 * writes it with compact, so a renamed, moved or dropped field fails here.
 */
#include <gtest/gtest.h>

#include "core/records.hpp"

namespace vantrel {
namespace {

TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, DeviceSummaryWithEveryField) {
  // The time in milliseconds is far beyond 32 bits, so it also shows that the number is not cut
  // short.
  const DeviceSummary device{"AA:BB:CC:DD:EE:FF", "Polar H10", -61, true, false, 1700000000123};
  EXPECT_EQ(compact(to_json(device)),
            R"({"id":"AA:BB:CC:DD:EE:FF","name":"Polar H10","rssi":-61,)"
            R"("has_heart_rate_service":true,"is_connected":false,"last_seen_ms":1700000000123})");
}

// Absent values are written as null and their keys stay, so a reader finds the same keys in each
// device.
TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, NamelessDeviceKeepsNullNameAndRssi) {
  const DeviceSummary device{"00:11:22:33:44:55", std::nullopt, std::nullopt, true, true, 5};
  EXPECT_EQ(compact(to_json(device)),
            R"({"id":"00:11:22:33:44:55","name":null,"rssi":null,)"
            R"("has_heart_rate_service":true,"is_connected":true,"last_seen_ms":5})");
}

TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, HeartRateSample) {
  EXPECT_EQ(compact(to_json(HeartRateSample{72, 1700000000000, "AA:BB:CC:DD:EE:FF"})),
            R"({"bpm":72,"timestamp_ms":1700000000000,"device_id":"AA:BB:CC:DD:EE:FF"})");
}

TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, ConnectionStatusWithAndWithoutOptionals) {
  EXPECT_EQ(compact(to_json(ConnectionStatus{"Subscribed", "AA:BB:CC:DD:EE:FF", "已订阅心率"})),
            R"({"state":"Subscribed","device_id":"AA:BB:CC:DD:EE:FF","message":"已订阅心率"})");
  EXPECT_EQ(compact(to_json(ConnectionStatus{"Disconnected", std::nullopt, std::nullopt})),
            R"({"state":"Disconnected","device_id":null,"message":null})");
}

TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, BatteryReadingAndDeviceInfo) {
  // A level above 100 is written as it was given; writing the record does not clamp it.
  EXPECT_EQ(compact(to_json(BatteryReading{"AA:BB:CC:DD:EE:FF", 200})),
            R"({"device_id":"AA:BB:CC:DD:EE:FF","level":200})");
  EXPECT_EQ(compact(to_json(DeviceInfo{"AA:BB:CC:DD:EE:FF", "Vantrel", "P1", "手腕", "1.2.0"})),
            R"({"device_id":"AA:BB:CC:DD:EE:FF","manufacturer":"Vantrel","model":"P1",)"
            R"("sensor_location":"手腕","firmware":"1.2.0"})");
}

TEST(RecordsAreWrittenAsCompactJsonWithKeysInOrder, InvalidUtf8IsReplacedNotThrown) {
  // Neither byte can occur in valid UTF-8, so each is replaced separately.
  const DeviceInfo info{"AA", "Bad\xff\xfe", "", "", ""};
  // Two replacement characters, of three bytes each, follow \"Bad\". They sit in an ordinary
  // literal because escapes are not interpreted inside a raw one.
  EXPECT_EQ(compact(to_json(info)),
            R"({"device_id":"AA","manufacturer":"Bad)"
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            R"(","model":"","sensor_location":"","firmware":""})");
}

}  // namespace
}  // namespace vantrel
