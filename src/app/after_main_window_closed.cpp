/*
 * Weighs the four flags in order: a shown card settles it alone, and the tray host matters only
 * when the icon is shown.
 */
#include "app/after_main_window_closed.hpp"

namespace vantrel::app {

AfterMainWindowClosed after_main_window_closed(const LeftInView& left) {
  if (left.card_shown) return AfterMainWindowClosed::keep_running;
  if (!left.icon_shown) return AfterMainWindowClosed::end;
  if (!left.host_known) return AfterMainWindowClosed::await_host;
  return left.host_present ? AfterMainWindowClosed::keep_running : AfterMainWindowClosed::end;
}

}  // namespace vantrel::app
