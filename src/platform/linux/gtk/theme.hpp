#pragma once

#include <optional>
#include <string>

#include "core/result.hpp"

namespace vantrel::platform {

// The application's preference for GTK's light or dark drawing of its windows: "light", "dark",
// or none to follow the desktop again. Any other name is refused. UI thread only.
Result<Done> prefer_theme(const std::optional<std::string>& theme);

}  // namespace vantrel::platform
