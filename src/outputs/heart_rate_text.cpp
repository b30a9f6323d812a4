/*
 * Writes "--" without a value, else the rate, with a second line only for an RR interval.
 */
#include "outputs/heart_rate_text.hpp"

namespace vantrel::outputs {

std::string heart_rate_text(const std::optional<LiveValue>& value) {
  if (!value) return "--";
  auto text = std::to_string(value->bpm);
  if (value->rr_interval_ms) text += "\n" + std::to_string(*value->rr_interval_ms);
  return text;
}

}  // namespace vantrel::outputs
