/*
 * Packs each RR interval into two bytes by shifting, not by copying memory, so the stored form is
 * the same whatever the machine's byte order, and unpacks it likewise.
 */
#include "sessions/sqlite/rr_blob.hpp"

namespace vantrel::sessions::sqlite {

std::vector<std::uint8_t> rr_blob(std::span<const std::uint16_t> intervals) {
  std::vector<std::uint8_t> blob;
  blob.reserve(intervals.size() * 2);
  for (const auto interval : intervals) {
    // Low byte first: 1000 (0x03E8) is stored as E8 03.
    blob.push_back(static_cast<std::uint8_t>(interval & 0xff));
    blob.push_back(static_cast<std::uint8_t>(interval >> 8));
  }
  return blob;
}

std::vector<std::uint16_t> rr_intervals(std::span<const std::uint8_t> blob) {
  std::vector<std::uint16_t> intervals;
  intervals.reserve(blob.size() / 2);
  // Adding to the index avoids the unsigned wrap that size minus one would give on an empty blob.
  for (std::size_t at = 0; at + 1 < blob.size(); at += 2) {
    intervals.push_back(static_cast<std::uint16_t>(blob[at] | (blob[at + 1] << 8)));
  }
  return intervals;
}

}  // namespace vantrel::sessions::sqlite
