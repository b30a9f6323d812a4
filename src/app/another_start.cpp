/*
 * Tells from the configured windows whether a start has anything to show, and brings the main
 * window to the front, building it first if its label finds none.
 */
#include "app/another_start.hpp"

#include <algorithm>

#include "displays/main_window_forward.hpp"

namespace vantrel::app {

bool asks_running_instance_to_show(const shell::AppConfig& config) {
  return std::ranges::any_of(config.windows, &shell::WindowSpec::visible);
}

Result<Done> show_main_window_for_another_start(shell::Shell& shell,
                                                const shell::WindowSpec& main_window) {
  if (shell.find_window(main_window.label) == nullptr) {
    // A copy is changed, because the configured window may be hidden for a start in the
    // background.
    shell::WindowSpec again = main_window;
    again.visible = true;
    again.focused = true;
    if (auto built = shell.build_window(again); !built) {
      return Error{"cannot build the main window again: " + built.error().message};
    }
  }
  displays::bring_main_window_forward(shell);
  return Done{};
}

}  // namespace vantrel::app
