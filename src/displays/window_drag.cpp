#include "displays/window_drag.hpp"

#include <cmath>

namespace vantrel::displays {

WindowDrag::WindowDrag(shell::LogicalPosition origin, shell::LogicalPosition grabbed)
    : origin_(origin), grabbed_(grabbed) {}

shell::LogicalPosition WindowDrag::follow(shell::LogicalPosition pointer) const {
  return {std::round(origin_.x + pointer.x - grabbed_.x),
          std::round(origin_.y + pointer.y - grabbed_.y)};
}

}  // namespace vantrel::displays
