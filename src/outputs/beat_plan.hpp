#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace vantrel::outputs {

// One beat to play: after `wait` from the one before, with the RR interval it came from.
struct Beat {
  std::chrono::milliseconds wait{0};
  std::optional<std::uint32_t> rr_interval_ms;

  bool operator==(const Beat&) const = default;
};

// When the avatar's heart beats. From the sensor's RR intervals once it sends any: each interval
// is one beat, played after its own length, so a notification that carries three intervals
// gives three evenly spaced beats, not a burst. A sensor that sends none sets the pace by its
// rate. Either way a beat is played only after the link has told of it, never guessed ahead.
class BeatPlan {
public:
  void measured(std::uint16_t bpm, std::span<const std::uint16_t> rr_intervals_1024);
  void unlinked();

  // The next beat, taken off the plan; none while no beat is due (no rate, or every interval
  // sent so far played).
  std::optional<Beat> next();

private:
  std::uint16_t bpm_ = 0;
  bool from_rr_ = false;
  std::deque<std::uint32_t> rr_ms_;
};

}  // namespace vantrel::outputs
