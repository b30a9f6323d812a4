#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "outputs/osc_sender.hpp"

namespace vantrel::outputs {

// The parameters avatar creators already use for a heart rate, each under the user's prefix
// ("/avatar/parameters/HR").

// HR (bpm), onesHR, tensHR, hundredsHR (its digits, for avatars that draw the number) and
// floatHR (0 to 255 bpm onto -1 to 1).
std::vector<OscMessage> heart_rate_parameters(std::string_view prefix, std::uint16_t bpm);
// isHRConnected.
OscMessage connected_parameter(std::string_view prefix, bool connected);
// HRBattery (percent) and HRBatteryFloat (0 to 1).
std::vector<OscMessage> battery_parameters(std::string_view prefix, std::uint8_t level);
// isHRBeat: true for a moment on each beat.
OscMessage beat_parameter(std::string_view prefix, bool beating);
// HeartBeatToggle: flips on each beat.
OscMessage beat_toggle_parameter(std::string_view prefix, bool toggle);
// RRInterval, in whole milliseconds.
OscMessage rr_interval_parameter(std::string_view prefix, std::uint32_t milliseconds);

}  // namespace vantrel::outputs
