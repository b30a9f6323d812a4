#include "ble/heart_rate_measurement.hpp"

namespace vantrel::ble {

std::optional<std::uint16_t> decode_heart_rate_measurement(std::span<const std::uint8_t> value) {
  if (value.size() < 2) return std::nullopt;
  const bool sixteen_bit = (value[0] & 0x01) != 0;
  if (!sixteen_bit) return value[1];
  if (value.size() < 3) return std::nullopt;
  return static_cast<std::uint16_t>(value[1] | value[2] << 8);
}

}  // namespace vantrel::ble
