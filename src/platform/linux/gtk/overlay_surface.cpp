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

std::optional<PointerNow> OverlaySurface::pointer_within_window() const {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window_));
  if (surface == nullptr) return std::nullopt;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(
      gdk_window_get_display(surface)));
  if (pointer == nullptr) return std::nullopt;
  double x = 0;
  double y = 0;
  GdkModifierType state{};
  gdk_window_get_device_position_double(surface, pointer, &x, &y, &state);
  return PointerNow{{x, y}, (state & GDK_BUTTON1_MASK) != 0};
}

Result<Done> OverlaySurface::start_dragging() {
  if (touch_) {
    if (displays::drag_step(displays::DragInput::request, true, drag_.has_value()) ==
        displays::DragStep::follow) {
      drag_.emplace(origin_, *touch_);
    }
    return Done{};
  }
  const auto pointer = pointer_within_window();
  if (!pointer) return Error{"no pointer over the window to drag it with"};
  // A click that has already ended asks for a drag nobody holds: nothing to follow.
  if (displays::drag_step(displays::DragInput::request, pointer->held, drag_.has_value()) ==
      displays::DragStep::follow) {
    drag_.emplace(origin_, pointer->position);
  }
  return Done{};
}

bool OverlaySurface::take_event(const GdkEvent& event) {
  using displays::DragInput;
  switch (event.type) {
    case GDK_MOTION_NOTIFY:
      return step(DragInput::pointer_motion, (event.motion.state & GDK_BUTTON1_MASK) != 0,
                  std::nullopt);
    case GDK_TOUCH_BEGIN:
      touch_ = shell::LogicalPosition{event.touch.x, event.touch.y};
      return false;
    case GDK_TOUCH_UPDATE:
      touch_ = shell::LogicalPosition{event.touch.x, event.touch.y};
      return step(DragInput::touch_motion, true, touch_);
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
      touch_.reset();
      return step(DragInput::release, false, std::nullopt);
    case GDK_BUTTON_RELEASE:
    case GDK_GRAB_BROKEN:
      return step(DragInput::release, false, std::nullopt);
    default:
      return false;
  }
}

bool OverlaySurface::step(displays::DragInput input, bool held,
                          std::optional<shell::LogicalPosition> at) {
  switch (displays::drag_step(input, held, drag_.has_value())) {
    case displays::DragStep::follow: {
      if (!at) {
        const auto pointer = pointer_within_window();
        if (pointer) at = pointer->position;
      }
      if (at) place(drag_->follow(*at));
      return true;
    }
    case displays::DragStep::end:
      drag_.reset();
      // The page saw the press that began the drag: it sees the release (or the hover) too.
      return false;
    case displays::DragStep::ignore:
      return false;
  }
  return false;
}

}  // namespace vantrel::platform
