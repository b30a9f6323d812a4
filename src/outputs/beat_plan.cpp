#include "outputs/beat_plan.hpp"

#include <cmath>

#include "core/records.hpp"

namespace vantrel::outputs {
namespace {

// Intervals waiting to be played; a sensor sends them as they happen, so more than this means
// the plan has fallen behind and the oldest are no longer worth playing.
constexpr std::size_t most_waiting_intervals = 16;
constexpr double minute_ms = 60000.0;

}  // namespace

void BeatPlan::measured(std::uint16_t bpm, std::span<const std::uint16_t> rr_intervals_1024) {
  bpm_ = bpm;
  for (const auto interval : rr_intervals_1024) {
    if (interval == 0) continue;
    from_rr_ = true;
    rr_ms_.push_back(static_cast<std::uint32_t>(std::lround(rr_interval_ms(interval))));
    if (rr_ms_.size() > most_waiting_intervals) rr_ms_.pop_front();
  }
}

void BeatPlan::unlinked() { *this = BeatPlan{}; }

std::optional<Beat> BeatPlan::next() {
  if (from_rr_) {
    if (rr_ms_.empty()) return std::nullopt;
    const auto interval = rr_ms_.front();
    rr_ms_.pop_front();
    return Beat{std::chrono::milliseconds{interval}, interval};
  }
  if (bpm_ == 0) return std::nullopt;
  return Beat{std::chrono::milliseconds{std::lround(minute_ms / bpm_)}, std::nullopt};
}

}  // namespace vantrel::outputs
