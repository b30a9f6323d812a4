#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell.hpp"

namespace vantrel::platform {

// WebKitWebDriver may drive the executable only in a build made for testing; the default build
// has none of it.
#ifdef VANTREL_AUTOMATION
inline constexpr bool automation_allowed = true;
// Lets a WebDriver session start on the context; its browsing context is the main window's view.
void allow_automation(WebKitWebContext* context, shell::Shell& shell);
#else
inline constexpr bool automation_allowed = false;
inline void allow_automation(WebKitWebContext*, shell::Shell&) {}
#endif

}  // namespace vantrel::platform
