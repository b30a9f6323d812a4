/*
 * Finds the main window by its label, then shows, restores and focuses it, in that order,
 * discarding each result.
 */
#include "displays/main_window_forward.hpp"

#include "package/window_labels.hpp"

namespace vantrel::displays {

void bring_main_window_forward(shell::Shell& shell) {
  shell::Window* main = shell.find_window(package::window_label::main);
  if (main == nullptr) return;
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
}

}  // namespace vantrel::displays
