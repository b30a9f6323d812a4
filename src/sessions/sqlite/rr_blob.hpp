#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vantrel::sessions::sqlite {

// RR intervals as stored: 16-bit little-endian words, as the sensor sent them.
std::vector<std::uint8_t> rr_blob(std::span<const std::uint16_t> intervals);
// A blob of odd length (hand-edited) loses its last byte, never the rest.
std::vector<std::uint16_t> rr_intervals(std::span<const std::uint8_t> blob);

}  // namespace vantrel::sessions::sqlite
