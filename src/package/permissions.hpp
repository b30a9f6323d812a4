#pragma once

#include <string_view>

namespace vantrel::package {

// Whether a page in the window with this label may use one of the shell's own page-side
// operations ("window:start_dragging", "app:set_theme", ...). Pages may read their window and
// drag it, never change it: showing, hiding, moving, resizing and focusing go through the
// application's commands.
bool page_operation_allowed(std::string_view window_label, std::string_view operation);

}  // namespace vantrel::package
