/*
 * Owns the windows in a map ordered by label, and lets go of those that GTK destroys.
 */
#include "platform/linux/gtk/window_registry.hpp"

#include <utility>

namespace vantrel::platform {

WebWindow* WindowRegistry::find(std::string_view label) const {
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

WebWindow& WindowRegistry::add(std::unique_ptr<WebWindow> window) {
  // Taken before the pointer is moved; the window itself stays where it is on the heap.
  WebWindow& added = *window;
  windows_.emplace(window->label(), std::move(window));
  return added;
}

bool WindowRegistry::forget_destroyed(const std::string& label) {
  const auto found = windows_.find(label);
  if (found == windows_.end()) return false;
  // Released, not deleted, because the window's destroy handler is still running. Erasing the
  // entry now keeps find and deliver_event from reaching the window while the idle callback is
  // pending.
  auto* closing = found->second.release();
  windows_.erase(found);
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer window) -> gboolean {
        delete static_cast<WebWindow*>(window);
        return G_SOURCE_REMOVE;
      },
      closing, nullptr);
  return true;
}

WebKitWebView* WindowRegistry::any_view() const {
  return windows_.empty() ? nullptr : windows_.begin()->second->view();
}

void WindowRegistry::deliver_event(const std::string& event, const std::string& payload_json) {
  for (auto& [label, window] : windows_) window->deliver_event(event, payload_json);
}

}  // namespace vantrel::platform
