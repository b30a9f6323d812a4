#pragma once

#include "shell/geometry.hpp"

namespace vantrel::displays {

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
