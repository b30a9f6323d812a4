#pragma once

#include <functional>
#include <string>

namespace vantrel::platform {

// Runs `show` as the answer to the launch named `launch_id` (a startup notification id on X11,
// an activation token on Wayland; empty for a launch that named none). The display takes the id
// first, so that the window shown is raised with the launch's own time or token, which a window
// manager that prevents focus stealing lets through; the launch's busy feedback ends after it.
// UI thread, with the display open.
void answer_launch(const std::string& launch_id, const std::function<void()>& show);

}  // namespace vantrel::platform
