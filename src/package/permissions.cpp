/*
 * Decides by two fixed lists, one of windows and one of operations: both names must match an entry
 * exactly, and whatever is not listed is refused.
 */
#include "package/permissions.hpp"
#include "package/window_labels.hpp"

#include <algorithm>
#include <array>

namespace vantrel::package {
namespace {

constexpr std::array<std::string_view, 3> windows_with_pages = {
    window_label::main, window_label::floating, window_label::floating_settings};

// The count must equal the number of entries: a larger one leaves empty names at the end, which
// would match an empty operation.
constexpr std::array<std::string_view, 12> allowed_operations = {
    "window:title",          "window:url",          "window:is_visible",
    "window:is_resizable",   "window:inner_size",   "window:outer_size",
    "window:outer_position", "window:scale_factor", "window:start_dragging",
    "app:set_theme",         "event:emit",          "opener:open_url",
};

}  // namespace

bool page_operation_allowed(std::string_view window_label, std::string_view operation) {
  return std::ranges::find(windows_with_pages, window_label) != windows_with_pages.end() &&
         std::ranges::find(allowed_operations, operation) != allowed_operations.end();
}

}  // namespace vantrel::package
