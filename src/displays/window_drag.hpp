#pragma once

#include "shell/geometry.hpp"

namespace vantrel::displays {

// What reaches a window that may be dragged, as the drag needs to know it.
enum class DragInput {
  // The page asks for a drag: it saw a press, which may already have ended by now.
  request,
  pointer_motion,
  touch_motion,
  // The button went up, the touch ended, or the window lost the pointer.
  release,
  other,
};

enum class DragStep {
  // Start, or go on: the window follows.
  follow,
  end,
  ignore,
};

// Whether a drag starts, goes on or ends. `held`: the primary button or a touch is down now. A
// drag never outlives the press that began it: a request that comes after a quick click or tap
// has ended starts nothing, and motion without the button held ends a drag whose release never
// came (a touch sends none to a surface that moves under it), so that the window never follows
// a mere hover.
DragStep drag_step(DragInput input, bool held, bool dragging);

// A window that the program moves itself while the pointer drags it, where the desktop runs no
// move of its own (an overlay surface on Wayland is placed by the program alone). The point of
// the window that the pointer grabbed stays under the pointer; the window lands on whole pixels.
// While its button is held, the compositor reports the pointer within the window as the window
// was when the button went down (wlroots compositors do so), however far the window has moved
// since: each position is read against the drag's start.
class WindowDrag {
public:
  // The window's origin on the screen and the pointer's position within it when the drag began.
  WindowDrag(shell::LogicalPosition origin, shell::LogicalPosition grabbed);

  // The window's origin for the pointer now at `pointer` within the window as it was at the start.
  shell::LogicalPosition follow(shell::LogicalPosition pointer) const;

private:
  shell::LogicalPosition origin_;
  shell::LogicalPosition grabbed_;
};

}  // namespace vantrel::displays
