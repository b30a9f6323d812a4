#pragma once

namespace vantrel::app {

// What is left in view of the application once its main window is closed.
struct LeftInView {
  // Whether the desktop has said yet if a panel shows tray icons.
  bool host_known = false;
  bool host_present = false;
  // The tray icon as the application offers it (the user may have hidden it from its menu).
  bool icon_shown = false;
  bool card_shown = false;
};

enum class AfterMainWindowClosed {
  // Something of it stays in view: the tray icon on a panel, whose menu brings the main window
  // back, or the floating card.
  keep_running,
  // Nothing would show it: it would run on unseen, holding the Bluetooth link.
  end,
  // Only the panel's answer decides, and it has not come yet.
  await_host,
};

AfterMainWindowClosed after_main_window_closed(const LeftInView& left);

}  // namespace vantrel::app
