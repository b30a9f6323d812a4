#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_config.hpp"

namespace vantrel::platform {

// Serves the page compiled into the executable under the application's own scheme: registered
// as secure and CORS-enabled, text types marked UTF-8, a missing file answered as not found.
// The asset server must outlive the context.
void register_page_scheme(WebKitWebContext* context, const shell::AppConfig& config);

}  // namespace vantrel::platform
