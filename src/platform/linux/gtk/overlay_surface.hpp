#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "core/result.hpp"
#include "displays/window_drag.hpp"
#include "shell/geometry.hpp"

namespace vantrel::platform {

// Where the pointer is within a window, and whether its primary button is down.
struct PointerNow {
  shell::LogicalPosition position;
  bool held = false;
};

// Whether the display is a native Wayland one whose compositor offers layer-shell: there a
// window that floats above the others can be an overlay surface. After GTK has opened the display.
bool overlay_surfaces_offered();

// A window that floats above the others as an overlay layer surface (layer-shell) on a Wayland
// display without XWayland. Such a surface is anchored to the output's top left corner and
// placed by its margins from it; no compositor runs a move for it, so while the pointer drags it
// the program moves it itself. UI thread only.
class OverlaySurface {
public:
  // Before the window is first shown.
  explicit OverlaySurface(GtkWindow* window);

  // Puts the window's top left corner at `origin` on its output.
  void place(shell::LogicalPosition origin);
  shell::LogicalPosition origin() const { return origin_; }

  // Moves the window with the pointer (or the touch) from where it is now until the press ends;
  // a press that has already ended starts nothing.
  Result<Done> start_dragging();
  // Every event for the window's page, before the page has it: a drag follows the pointer's or
  // the touch's motion while it is held and ends with it. True when the drag used the event up.
  bool take_event(const GdkEvent& event);

private:
  std::optional<PointerNow> pointer_within_window() const;
  // Carries out what the drag makes of one input; `at` is where a touch is, none for the pointer.
  bool step(displays::DragInput input, bool held, std::optional<shell::LogicalPosition> at);

  GtkWindow* window_;
  shell::LogicalPosition origin_;
  std::optional<displays::WindowDrag> drag_;
  // Where a touch on the window is while it lasts.
  std::optional<shell::LogicalPosition> touch_;
};

}  // namespace vantrel::platform
