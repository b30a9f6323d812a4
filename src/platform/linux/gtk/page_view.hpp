#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "shell/window.hpp"

namespace vantrel::platform {

// What every window's web view is built with.
struct PageViewSettings {
  WebKitWebContext* context = nullptr;
  WebKitHardwareAccelerationPolicy painting = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  std::string page_script;  // runs in every page, after the bridge and before the page's own
};

// A window's web view, with a user content manager of its own that carries the bridge, the
// application's page script and the window's initialisation script, and answers the bridge's
// channel. Given `sharing`, the view joins that view's web process (one process for every
// window) and inherits its automation; without, it is the first view on the context. The caller
// owns the floating reference. UI thread only.
WebKitWebView* make_page_view(const PageViewSettings& settings, const shell::WindowSpec& spec,
                              WebKitWebView* sharing);

}  // namespace vantrel::platform
