/*
 * Ends the application after its main window closes, unless the tray icon or the floating card
 * keeps it in view. The returned handler reacts to the main window's label alone and calls decide,
 * which gathers the display flags, has them judged and acts on the verdict. While the tray host is
 * unknown, decide arranges to be called again once it is known.
 */
#include "app/main_window_closed.hpp"

#include <cstdlib>

#include "app/after_main_window_closed.hpp"
#include "core/diagnostics.hpp"
#include "package/window_labels.hpp"

namespace vantrel::app {
namespace {

LeftInView left_in_view(const displays::TrayIndicator& tray,
                        const displays::FloatingWindows& floating) {
  // The values go in by position and all four are bool, so their order must follow the fields of
  // LeftInView: a swap would still compile.
  return {tray.knows_tray_host(), tray.has_tray_host(), tray.is_tray_heart_rate_visible(),
          floating.is_floating_window_visible()};
}

void end_unseen(shell::Shell& shell, const LeftInView& left) {
  // A shown icon leads here only when the host is known to be absent, which tells the two messages
  // apart.
  write_diagnostic_line(left.icon_shown
                            ? "[tray] no panel shows the tray icon: the application ends with its "
                              "main window"
                            : "[tray] the tray icon is hidden and the floating card closed: the "
                              "application ends with its main window");
  shell.exit(EXIT_SUCCESS);
}

// Decides on the UI thread; a main window built again meanwhile (another start) keeps it running.
void decide(shell::Shell& shell, displays::TrayIndicator& tray,
            const displays::FloatingWindows& floating) {
  if (shell.find_window(package::window_label::main) != nullptr) return;
  const auto left = left_in_view(tray, floating);
  switch (after_main_window_closed(left)) {
    case AfterMainWindowClosed::keep_running:
      return;
    case AfterMainWindowClosed::end:
      end_unseen(shell, left);
      return;
    case AfterMainWindowClosed::await_host:
      tray.when_tray_host_known([&shell, &tray, &floating] {
        // The second pass reads every flag afresh, so a card opened during the wait still counts.
        shell.run_on_ui_thread([&shell, &tray, &floating] { decide(shell, tray, floating); });
      });
      return;
  }
}

}  // namespace

std::function<void(const std::string& label)> main_window_closed_handler(
    shell::Shell& shell, displays::TrayIndicator& tray, const displays::FloatingWindows& floating) {
  return [&shell, &tray, &floating](const std::string& label) {
    if (label == package::window_label::main) decide(shell, tray, floating);
  };
}

}  // namespace vantrel::app
