#pragma once

#include <optional>
#include <string_view>

#include "shell/geometry.hpp"
#include "shell/shell.hpp"

namespace vantrel::displays {

// A reference window and its monitor's work area, in logical pixels.
struct ReferenceGeometry {
  shell::LogicalPosition position;
  shell::LogicalSize size;
  shell::LogicalPosition work_area_origin;
  shell::LogicalSize work_area_size;
};

// Where a window of the given size goes beside the reference: 12 px to its right, top edges
// aligned, or to its left when the right has no room; any coordinate that must be clamped ends
// 8 px inside the work area (at the left or top margin when the area is too small).
shell::LogicalPosition place_beside(const ReferenceGeometry& reference, shell::LogicalSize size);

// The same for a live reference window; none when it does not exist or cannot be measured.
std::optional<shell::LogicalPosition> place_beside_window(shell::Shell& shell,
                                                          std::string_view reference_label,
                                                          shell::LogicalSize size);

}  // namespace vantrel::displays
