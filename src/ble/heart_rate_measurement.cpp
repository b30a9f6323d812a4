/*
 * Decodes a measurement laid out as flags, rate, optional energy and intervals, checking the
 * length before each field is read.
 */
#include "ble/heart_rate_measurement.hpp"

namespace vantrel::ble {
namespace {

std::uint16_t little_endian(std::span<const std::uint8_t> value, std::size_t at) {
  // Callers make sure that `at + 1` is inside the value; bytes 0x2C 0x01 give 300.
  return static_cast<std::uint16_t>(value[at] | value[at + 1] << 8);
}

}  // namespace

std::optional<std::uint16_t> decode_heart_rate_measurement(std::span<const std::uint8_t> value) {
  if (value.size() < 2) return std::nullopt;
  const bool sixteen_bit = (value[0] & 0x01) != 0;
  if (!sixteen_bit) return value[1];
  if (value.size() < 3) return std::nullopt;
  return little_endian(value, 1);
}

MeasurementDetail decode_measurement_detail(std::span<const std::uint8_t> value) {
  MeasurementDetail detail;
  if (value.empty()) return detail;
  const std::uint8_t flags = value[0];
  // Skips the flags byte and a rate of two bytes or one.
  std::size_t at = (flags & 0x01) != 0 ? 3 : 2;
  if ((flags & 0x08) != 0) {
    if (value.size() < at + 2) return detail;
    detail.energy_expended_kj = little_endian(value, at);
    at += 2;
  }
  if ((flags & 0x10) == 0) return detail;
  // With flags 0x10 and five bytes, one interval is read at offset 2.
  for (; at + 2 <= value.size(); at += 2) {
    detail.rr_intervals_1024.push_back(little_endian(value, at));
  }
  return detail;
}

}  // namespace vantrel::ble
