#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/gtk/web_window.hpp"

namespace vantrel::platform {

// The live windows by label. UI thread only.
class WindowRegistry {
public:
  WindowRegistry() = default;
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  WebWindow* find(std::string_view label) const;
  // Keeps a window whose label no live window has.
  WebWindow& add(std::unique_ptr<WebWindow> window);
  // Forgets a window that GTK is destroying; false when none has the label. This runs inside the
  // window's own destroy handler, so the object itself goes once GTK is done with it, from an
  // idle callback.
  bool forget_destroyed(const std::string& label);
  bool empty() const { return windows_.empty(); }

  // The view of a live window, whose web process a new view joins; null while there is none.
  WebKitWebView* any_view() const;
  // Hands one event to every window's page; both texts must be UTF-8.
  void deliver_event(const std::string& event, const std::string& payload_json);

private:
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
};

}  // namespace vantrel::platform
