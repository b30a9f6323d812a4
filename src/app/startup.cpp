#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/command_names.hpp"
#include "app/debug_log_command.hpp"
#include "app/dispatcher.hpp"
#include "app/page_requests.hpp"
#include "app/shell_event_sink.hpp"
#include "displays/floating_windows.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_menu.hpp"
#include "displays/tray_setup.hpp"
#include "displays/tray_visibility_command.hpp"

namespace vantrel::app {
namespace {

// Commands whose subsystem this build does not carry yet answer so, plainly.
Command not_yet_available(std::string_view name) {
  return {name, [name](const Json&, shell::Reply reply) {
            reply(Error{"命令尚未实现: " + std::string{name}});
          }};
}

}  // namespace

int run_application(shell::Shell& shell, shell::AppConfig config) {
  const auto default_icon = config.default_window_icon;
  ShellEventSink events{shell};
  displays::TrayIndicator tray{shell, events, default_icon};
  displays::FloatingWindows floating{shell, events};

  shell.set_menu_handler(displays::tray_menu_handler(shell, tray));

  // Runs once the main window exists; the application cannot start without its displays.
  shell.set_setup_hook([&]() -> Result<Done> {
    if (auto made = displays::create_heart_rate_tray(shell, default_icon); !made) return made;
    if (auto made = floating.create_floating_window(false); !made) return made;
    if (auto made = floating.create_floating_settings_window(false); !made) return made;
    return Done{};
  });

  std::vector<Command> commands;
  for (const auto name : command_name::bluetooth) commands.push_back(not_yet_available(name));
  commands.push_back(displays::set_heart_rate_tray_visible_command(tray));
  for (auto& command : displays::floating_window_commands(floating)) {
    commands.push_back(std::move(command));
  }
  commands.push_back(frontend_debug_log_command());
  const Dispatcher dispatcher{std::move(commands)};
  const PageRequests requests{shell, dispatcher};
  shell.set_page_message_handler(
      [&requests](shell::PageMessage message, shell::Reply reply) { requests.handle(message, reply); });

  if (auto built = shell.build(std::move(config)); !built) {
    std::fprintf(stderr, "vantrel-desktop: fatal: %s\n", built.error().message.c_str());
    return EXIT_FAILURE;
  }
  return shell.run();
}

}  // namespace vantrel::app
