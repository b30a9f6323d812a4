#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vantrel::ble {

// Beats per minute from a Heart Rate Measurement value: one byte, or a little-endian 16-bit
// number when bit 0 of the flags is set. None for a value too short to hold it. Energy expended
// and RR intervals that may follow are not read.
std::optional<std::uint16_t> decode_heart_rate_measurement(std::span<const std::uint8_t> value);

}  // namespace vantrel::ble
