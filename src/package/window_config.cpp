#include "package/window_config.hpp"

#include "package/identity.hpp"
#include "package/window_labels.hpp"

namespace vantrel::package {

shell::WindowSpec main_window_spec(MainWindowAtStart at_start) {
  const bool shown = at_start == MainWindowAtStart::shown;
  return shell::WindowSpec{
      .label = std::string{window_label::main},
      .url = "index.html",
      // Docks, window switchers and window lists name a window by its title and call an untitled
      // one "Unnamed Window".
      .title = std::string{product_name},
      .inner_size = {680, 760},
      .min_inner_size = shell::LogicalSize{560, 560},
      .position = std::nullopt,
      .resizable = false,
      .decorations = true,
      .shadow = true,
      .transparent = false,
      .always_on_top = false,
      .skip_taskbar = false,
      .visible = shown,
      .focused = shown,
      .file_drop = true,
  };
}

}  // namespace vantrel::package
