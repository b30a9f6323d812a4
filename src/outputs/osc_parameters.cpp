/*
 * Builds the messages without sending them: each function fixes a parameter's name and value type,
 * and parameter() joins the name to the prefix.
 */
#include "outputs/osc_parameters.hpp"

#include <algorithm>
#include <string>

namespace vantrel::outputs {
namespace {

// Nothing is put between the two parts, so the prefix must bring its own closing slash.
OscMessage parameter(std::string_view prefix, std::string_view name, OscValue value) {
  return {std::string{prefix} + std::string{name}, value};
}

// The highest rate floatHR can tell apart; anything faster reads as 1.
constexpr float highest_float_bpm = 255.0F;

}  // namespace

// At 172 bpm the digits are 2, 7 and 1. At 51 bpm floatHR is 51 / 255 * 2 - 1 = -0.6. At 300 bpm
// HR still says 300, while floatHR stops at 1.
std::vector<OscMessage> heart_rate_parameters(std::string_view prefix, std::uint16_t bpm) {
  const auto rate = static_cast<std::int32_t>(bpm);
  const auto clamped = std::min(static_cast<float>(bpm), highest_float_bpm);
  return {
      parameter(prefix, "HR", rate),
      parameter(prefix, "onesHR", rate % 10),
      parameter(prefix, "tensHR", rate / 10 % 10),
      parameter(prefix, "hundredsHR", rate / 100 % 10),
      parameter(prefix, "floatHR", clamped / highest_float_bpm * 2.0F - 1.0F),
  };
}

OscMessage connected_parameter(std::string_view prefix, bool connected) {
  return parameter(prefix, "isHRConnected", connected);
}

std::vector<OscMessage> battery_parameters(std::string_view prefix, std::uint8_t level) {
  // A level above 100 counts as 100, which keeps the float within 0 to 1.
  const auto percent = std::min<std::int32_t>(level, 100);
  return {parameter(prefix, "HRBattery", percent),
          parameter(prefix, "HRBatteryFloat", static_cast<float>(percent) / 100.0F)};
}

OscMessage beat_parameter(std::string_view prefix, bool beating) {
  return parameter(prefix, "isHRBeat", beating);
}

OscMessage beat_toggle_parameter(std::string_view prefix, bool toggle) {
  return parameter(prefix, "HeartBeatToggle", toggle);
}

OscMessage rr_interval_parameter(std::string_view prefix, std::uint32_t milliseconds) {
  return parameter(prefix, "RRInterval", static_cast<std::int32_t>(milliseconds));
}

}  // namespace vantrel::outputs
