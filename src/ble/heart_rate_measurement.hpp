#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/records.hpp"

namespace vantrel::ble {

// Beats per minute from a Heart Rate Measurement value: one byte, or a little-endian 16-bit
// number when bit 0 of the flags is set. None for a value too short to hold it.
std::optional<std::uint16_t> decode_heart_rate_measurement(std::span<const std::uint8_t> value);

// What follows the rate, as far as the value holds it: the energy expended (bit 3 of the flags)
// and the RR intervals (bit 4), each as sent. A field cut short is left out, and so is all that
// would follow it; a lone byte after the last whole interval is ignored.
MeasurementDetail decode_measurement_detail(std::span<const std::uint8_t> value);

}  // namespace vantrel::ble
