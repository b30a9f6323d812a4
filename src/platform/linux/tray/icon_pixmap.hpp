#pragma once

#include <sdbus-c++/Types.h>

#include <cstdint>
#include <vector>

#include "core/result.hpp"
#include "shell/image.hpp"

namespace vantrel::platform::linux_tray {

// One image of a StatusNotifierItem pixmap list: width, height and ARGB32 pixels in network
// byte order.
using IconPixmap = sdbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>;
using IconPixmaps = std::vector<IconPixmap>;

// Reorders straight RGBA into the panel's A, R, G, B bytes. An empty image gives an empty list;
// pixels that do not fill width by height are refused.
Result<IconPixmaps> to_icon_pixmaps(const shell::RgbaImage& image);

}  // namespace vantrel::platform::linux_tray
