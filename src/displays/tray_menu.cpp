#include "displays/tray_menu.hpp"

#include "displays/main_window_forward.hpp"
#include "displays/tray_labels.hpp"

namespace vantrel::displays {

std::function<void(const std::string& item_id)> tray_menu_handler(shell::Shell& shell,
                                                                  TrayIndicator& tray) {
  return [&shell, &tray](const std::string& item_id) {
    if (item_id == tray::show_main_item) {
      // Only a main window that still exists is brought back; a closed one is not rebuilt.
      bring_main_window_forward(shell);
    } else if (item_id == tray::hide_heart_rate_item) {
      (void)tray.set_tray_heart_rate_visible(false);
    }
  };
}

}  // namespace vantrel::displays
