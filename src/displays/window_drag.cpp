/*
 * Decides whether a window drag starts, goes on or ends, and computes where the window goes. The
 * decision keeps no state: the caller passes in whether a drag is running.
 */
#include "displays/window_drag.hpp"

#include <cmath>

namespace vantrel::displays {

DragStep drag_step(DragInput input, bool held, bool dragging) {
  switch (input) {
    case DragInput::request:
      return held && !dragging ? DragStep::follow : DragStep::ignore;
    case DragInput::pointer_motion:
    case DragInput::touch_motion:
      if (!dragging) return DragStep::ignore;
      return held ? DragStep::follow : DragStep::end;
    case DragInput::release:
      return dragging ? DragStep::end : DragStep::ignore;
    case DragInput::other:
      return DragStep::ignore;
  }
  return DragStep::ignore;
}

WindowDrag::WindowDrag(shell::LogicalPosition origin, shell::LogicalPosition grabbed)
    : origin_(origin), grabbed_(grabbed) {}

// Reckoned from the start each time, so rounding never adds up: origin 100, grabbed at 30, pointer
// at 42.4 gives 112.
shell::LogicalPosition WindowDrag::follow(shell::LogicalPosition pointer) const {
  return {std::round(origin_.x + pointer.x - grabbed_.x),
          std::round(origin_.y + pointer.y - grabbed_.y)};
}

}  // namespace vantrel::displays
