#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace vantrel::platform {

// Pages are composited with OpenGL only where a GPU draws it. Without one, Mesa's software
// rasteriser stands in, and under it the page engine's compositing thread has ended the page
// process after a minute or two live; painting on the CPU draws the same pages without it.
WebKitHardwareAccelerationPolicy page_painting_policy(
    const std::filesystem::path& render_devices = "/dev/dri");

}  // namespace vantrel::platform
