#include "platform/linux/gtk/launch_answer.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace vantrel::platform {

void answer_launch(const std::string& launch_id, const std::function<void()>& show) {
  GdkDisplay* display = gdk_display_get_default();
  if (launch_id.empty() || display == nullptr) {
    show();
    return;
  }
  if (GDK_IS_X11_DISPLAY(display)) {
    gdk_x11_display_set_startup_notification_id(display, launch_id.c_str());
    show();
    // A window that was mapped already ends no feedback of itself.
    gdk_display_notify_startup_complete(display, launch_id.c_str());
    return;
  }
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    // Used, and let go, by the next window presented.
    gdk_wayland_display_set_startup_notification_id(display, launch_id.c_str());
  }
  show();
}

}  // namespace vantrel::platform
