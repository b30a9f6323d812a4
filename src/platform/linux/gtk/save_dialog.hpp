#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vantrel::platform {

// GTK's save dialog, which goes through the desktop portal where there is one (a sandbox, a
// desktop that offers its own); a name already there is confirmed before it is chosen. `chosen`
// hears the path on the UI thread, or none when the user cancelled. UI thread only.
void ask_save_path(const std::string& suggested_name,
                   std::function<void(std::optional<std::string>)> chosen);

}  // namespace vantrel::platform
