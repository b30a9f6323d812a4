#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::outputs {

// The latest value of a live link, as the text file shows it.
struct LiveValue {
  std::uint16_t bpm = 0;
  // The last RR interval of the latest measurement that carried any, in whole milliseconds.
  std::optional<std::uint32_t> rr_interval_ms;

  bool operator==(const LiveValue&) const = default;
};

// "72", or "72\n812" with the RR interval; "--" without a live value. No line end after the
// last line: a streaming program's text source would show it as an empty line.
std::string heart_rate_text(const std::optional<LiveValue>& value);

}  // namespace vantrel::outputs
