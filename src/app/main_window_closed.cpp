#include "app/main_window_closed.hpp"

#include <cstdlib>

#include "core/diagnostics.hpp"
#include "package/window_labels.hpp"

namespace vantrel::app {

std::function<void(const std::string& label)> main_window_closed_handler(
    shell::Shell& shell, const displays::TrayIndicator& tray) {
  return [&shell, &tray](const std::string& label) {
    if (label != package::window_label::main || tray.has_tray_host()) return;
    write_diagnostic_line("[tray] no panel shows the tray icon: the application ends with its "
                          "main window");
    shell.exit(EXIT_SUCCESS);
  };
}

}  // namespace vantrel::app
