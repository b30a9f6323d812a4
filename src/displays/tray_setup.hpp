#pragma once

#include <optional>

#include "core/result.hpp"
#include "shell/image.hpp"
#include "shell/shell.hpp"

namespace vantrel::displays {

// Creates the tray icon "heart-rate-status" in its neutral state with its two-item menu.
// default_icon: the application's default window icon, if it has one. A failure is returned
// as the shell reported it; start-up cannot go on without the tray.
Result<Done> create_heart_rate_tray(shell::Shell& shell,
                                    const std::optional<shell::RgbaImage>& default_icon);

}  // namespace vantrel::displays
