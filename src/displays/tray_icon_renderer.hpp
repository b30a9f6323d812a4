#pragma once

#include <cstdint>

#include "shell/image.hpp"

namespace vantrel::displays {

// The tray's own image for a heart rate: a red rounded square with the value in white
// seven-segment digits, 64 by 64 RGBA. Values above 999 are drawn as 999.
shell::RgbaImage render_tray_icon(std::uint16_t bpm);

}  // namespace vantrel::displays
