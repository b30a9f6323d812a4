#include "displays/tray_menu.hpp"

#include "displays/tray_labels.hpp"
#include "package/window_labels.hpp"

namespace vantrel::displays {
namespace {

// Only a main window that still exists is brought back; a closed one is not rebuilt. Each step
// is cosmetic, so a failing one does not stop the next.
void bring_main_window_forward(shell::Shell& shell) {
  shell::Window* main = shell.find_window(window_label::main);
  if (main == nullptr) return;
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
}

}  // namespace

std::function<void(const std::string& item_id)> tray_menu_handler(shell::Shell& shell,
                                                                  TrayIndicator& tray) {
  return [&shell, &tray](const std::string& item_id) {
    if (item_id == tray::show_main_item) {
      bring_main_window_forward(shell);
    } else if (item_id == tray::hide_heart_rate_item) {
      (void)tray.set_tray_heart_rate_visible(false);
    }
  };
}

}  // namespace vantrel::displays
