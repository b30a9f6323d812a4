/*
 * Works out where a small window goes beside another one. place_beside is pure arithmetic in
 * logical pixels, while place_beside_window measures a live window, converts its physical pixels
 * to logical ones and passes them on. Horizontally the right side is tried first, then the left,
 * then a clamped position.
 */
#include "displays/floating_placement.hpp"

#include <algorithm>

namespace vantrel::displays {
namespace {

constexpr double gap = 12;
constexpr double margin = 8;

// The lower bound wins when the bounds cross: a window too big for the area keeps its margin.
double clamp_to_margin(double value, double lower, double upper) {
  return std::max(lower, std::min(value, upper));
}

}  // namespace

shell::LogicalPosition place_beside(const ReferenceGeometry& reference, shell::LogicalSize size) {
  const double area_left = reference.work_area_origin.x;
  const double area_top = reference.work_area_origin.y;
  const double right_candidate = reference.position.x + reference.size.width + gap;
  const double right_limit = area_left + reference.work_area_size.width - size.width - margin;

  double x = right_candidate;
  // In a work area 1920 wide starting at 0, a 190 wide window has a right limit of 1722. Beside a
  // reference at 1500 that is 300 wide, the right candidate is 1812, too far, so the left one,
  // 1298, is used. With a reference at 100 that is 1700 wide, the left candidate is -102, so x is
  // clamped to 1722.
  if (right_candidate > right_limit) {
    const double left_candidate = reference.position.x - size.width - gap;
    x = left_candidate >= area_left + margin
            ? left_candidate
            : clamp_to_margin(right_candidate, area_left + margin, right_limit);
  }
  const double y =
      clamp_to_margin(reference.position.y, area_top + margin,
                      area_top + reference.work_area_size.height - size.height - margin);
  return {x, y};
}

std::optional<shell::LogicalPosition> place_beside_window(shell::Shell& shell,
                                                          std::string_view reference_label,
                                                          shell::LogicalSize size) {
  shell::Window* reference = shell.find_window(reference_label);
  if (reference == nullptr) return std::nullopt;
  const auto position = reference->outer_position();
  const auto outer = reference->outer_size();
  const auto scale = reference->scale_factor();
  const auto area = reference->current_work_area();
  // The results are tested before they are dereferenced. The work area is checked twice because
  // the reading can succeed and still hold no area, and the scale must be positive because it
  // divides everything below.
  if (!position || !outer || !scale || !area || !*area || *scale <= 0) return std::nullopt;

  const double s = *scale;
  const shell::PhysicalRect& work = **area;
  return place_beside(
      ReferenceGeometry{
          .position = {position->x / s, position->y / s},
          .size = {outer->width / s, outer->height / s},
          .work_area_origin = {work.x / s, work.y / s},
          .work_area_size = {work.width / s, work.height / s},
      },
      size);
}

}  // namespace vantrel::displays
