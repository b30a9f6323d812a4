#include "platform/linux/gtk/overlay_surface.hpp"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <cmath>

namespace vantrel::platform {

bool overlay_surfaces_offered() { return gtk_layer_is_supported() != FALSE; }

OverlaySurface::OverlaySurface(GtkWindow* window) : window_(window) {
  gtk_layer_init_for_window(window_);
  gtk_layer_set_namespace(window_, gtk_window_get_title(window_));
  gtk_layer_set_layer(window_, GTK_LAYER_SHELL_LAYER_OVERLAY);
  gtk_layer_set_anchor(window_, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
  gtk_layer_set_anchor(window_, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
  // No keyboard focus: the floating windows are worked with the pointer, and a compositor that
  // hands the keyboard to a surface clicked on demand may keep it there (sway 1.7 does), so that
  // no click brings it back to the main window.
  gtk_layer_set_keyboard_mode(window_, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  place(origin_);
}

void OverlaySurface::place(shell::LogicalPosition origin) {
  origin_ = {std::round(origin.x), std::round(origin.y)};
  gtk_layer_set_margin(window_, GTK_LAYER_SHELL_EDGE_LEFT, static_cast<int>(origin_.x));
  gtk_layer_set_margin(window_, GTK_LAYER_SHELL_EDGE_TOP, static_cast<int>(origin_.y));
}

std::optional<shell::LogicalPosition> OverlaySurface::pointer_within_window() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface == nullptr) return std::nullopt;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(
      gdk_window_get_display(surface)));
  if (pointer == nullptr) return std::nullopt;
  double x = 0;
  double y = 0;
  gdk_window_get_device_position_double(surface, pointer, &x, &y, nullptr);
  return shell::LogicalPosition{x, y};
}

Result<Done> OverlaySurface::start_dragging() {
  const auto grabbed = pointer_within_window();
  if (!grabbed) return Error{"no pointer over the window to drag it with"};
  drag_.emplace(origin_, *grabbed);
  return Done{};
}

bool OverlaySurface::take_event(const GdkEvent& event) {
  if (!drag_) return false;
  switch (event.type) {
    case GDK_MOTION_NOTIFY:
      if (const auto pointer = pointer_within_window()) place(drag_->follow(*pointer));
      return true;
    case GDK_BUTTON_RELEASE:
    case GDK_GRAB_BROKEN:
      drag_.reset();
      // The page saw the press that began the drag: it sees the release too.
      return false;
    default:
      return false;
  }
}

}  // namespace vantrel::platform
