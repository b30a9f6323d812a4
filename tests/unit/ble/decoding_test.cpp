/*
 * Feeds fixed bytes, text and time points to the decoding and formatting functions and compares
 * the results, with no fixture, runtime or Bluetooth stack involved. Two functions read the same
 * heart rate value separately: one gives the rate or nothing, the other gives what follows the
 * rate, so a change to the layout rules has to hold in both. The heart rate tests walk tables
 * whose text names the failing row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ble/device_id.hpp"
#include "ble/device_reads.hpp"
#include "ble/heart_rate_measurement.hpp"
#include "ble/uuid.hpp"
#include "ble/wall_clock.hpp"

namespace vantrel::ble {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HeartRateMeasurementTest, DecodesEachLayoutAndRefusesShortValues) {
  struct Case {
    const char* what;
    Bytes value;
    std::optional<std::uint16_t> bpm;
  };
  // Bit 0 of the first byte selects the width of the rate, and the 16-bit form has its low byte
  // first: 0x2C, 0x01 gives 0x2C + 0x01 * 256 = 300. A value too short for its declared width
  // gives no rate, which stays distinct from a measured 0.
  const std::vector<Case> cases{
      {"8-bit value", {0x00, 0x48}, 72},
      {"16-bit value", {0x01, 0x48, 0x00}, 72},
      {"16-bit value above 255", {0x01, 0x2C, 0x01}, 300},
      {"16-bit value with high byte only", {0x01, 0x00, 0xFF}, 0xFF00},
      {"8-bit value followed by RR intervals", {0x10, 0x48, 0x00, 0x04, 0x10, 0x04}, 72},
      {"other flag bits do not change the layout", {0xFE, 0x48, 0x01}, 72},
      {"zero is a value like any other", {0x00, 0x00}, 0},
      {"16-bit flag with only two bytes", {0x01, 0x48}, std::nullopt},
      {"flags alone", {0x00}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_heart_rate_measurement(c.value), c.bpm) << c.what;
  }
}

TEST(HeartRateMeasurementTest, ReadsTheEnergyAndRrIntervalsThatFollowTheRate) {
  struct Case {
    const char* what;
    Bytes value;
    MeasurementDetail detail;
  };
  // Bit 0x08 announces a two-byte energy and bit 0x10 the intervals after it, so 0x18 has both:
  // 0x2C, 0x01 is 300 and 0x00, 0x04 is 1024. Intervals stay in raw units here. Half an energy
  // field ends the reading, because the start of the intervals can no longer be placed.
  const std::vector<Case> cases{
      {"rate only", {0x00, 0x48}, {}},
      {"RR intervals after an 8-bit rate", {0x10, 0x48, 0x00, 0x04, 0x10, 0x04}, {{}, {1024, 1040}}},
      {"RR intervals after a 16-bit rate", {0x11, 0x48, 0x00, 0x00, 0x04}, {{}, {1024}}},
      {"energy then RR", {0x18, 0x48, 0x2C, 0x01, 0x00, 0x04}, {300, {1024}}},
      {"energy alone", {0x09, 0x48, 0x00, 0xFF, 0xFF}, {0xFFFF, {}}},
      {"a lone byte after the last interval", {0x10, 0x48, 0x00, 0x04, 0x7F}, {{}, {1024}}},
      {"RR flag with no interval", {0x10, 0x48}, {}},
      {"energy cut short hides what follows", {0x18, 0x48, 0x2C}, {}},
      {"bytes without their flag are not read", {0x00, 0x48, 0x00, 0x04}, {}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_measurement_detail(c.value), c.detail) << c.what;
  }
}

TEST(BodySensorLocationTest, NamesTheFirstByteAndCallsEverythingElseUnknown) {
  // The row with 6 and 9 shows that bytes after the first are ignored; 7 is the first value past
  // the named ones.
  const std::vector<std::pair<Bytes, std::string>> cases{
      {{0}, "Other / 其他"},  {{1}, "Chest / 胸部"},   {{2}, "Wrist / 手腕"},
      {{3}, "Finger / 手指"}, {{4}, "Hand / 手"},      {{5}, "Ear Lobe / 耳垂"},
      {{6, 9}, "Foot / 脚"},  {{7}, "Unknown / 未知"}, {{255}, "Unknown / 未知"},
      {{}, "Unknown / 未知"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(body_sensor_location_text(value), text) << static_cast<int>(value.size());
  }
}

TEST(DeviceIdTest, WritesTheAddressInUpperCaseHexJoinedByColons) {
  EXPECT_EQ(device_id_text({0xA4, 0xC1, 0x38, 0x0F, 0x12, 0x9E}), "A4:C1:38:0F:12:9E");
  EXPECT_EQ(device_id_text({0, 0, 0, 0, 0, 0}), "00:00:00:00:00:00");
}

TEST(UuidTest, ReadsAndWritesTheTextForms) {
  EXPECT_EQ(Uuid::parse("0000180D-0000-1000-8000-00805F9B34FB"), gatt::heart_rate_service);
  EXPECT_EQ(Uuid::parse("180d"), gatt::heart_rate_service);
  EXPECT_EQ(gatt::heart_rate_measurement.to_string(), "00002a37-0000-1000-8000-00805f9b34fb");
  EXPECT_EQ(Uuid::parse("0000180d_0000-1000-8000-00805f9b34fb"), std::nullopt);
  EXPECT_EQ(Uuid::parse("180g"), std::nullopt);
  EXPECT_EQ(Uuid::parse(""), std::nullopt);
  EXPECT_NE(gatt::heart_rate_measurement, Uuid::parse("00002a37-0000-1000-8000-00805f9b34fc"));
}

TEST(WallClockTest, CountsWholeMillisecondsAndNeverGoesBelowZero) {
  using namespace std::chrono;
  // 2 s plus 1999 µs is 2001.999 ms, and the fraction is cut off rather than rounded up to 2002.
  EXPECT_EQ(unix_time_ms(system_clock::time_point(seconds(2) + microseconds(1999))), 2001u);
  EXPECT_EQ(unix_time_ms(system_clock::time_point(-seconds(1))), 0u);
}

}  // namespace
}  // namespace vantrel::ble
