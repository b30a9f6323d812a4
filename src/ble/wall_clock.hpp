#pragma once

#include <chrono>
#include <cstdint>

namespace vantrel::ble {

// Milliseconds since the Unix epoch, rounded down; 0 when the clock reads earlier than the
// epoch.
inline std::uint64_t unix_time_ms(std::chrono::system_clock::time_point now) {
  const auto since_epoch = now.time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

inline std::uint64_t unix_time_ms() { return unix_time_ms(std::chrono::system_clock::now()); }

}  // namespace vantrel::ble
