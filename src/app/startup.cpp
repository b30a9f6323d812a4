#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/command_names.hpp"
#include "app/debug_log_command.hpp"
#include "app/dispatcher.hpp"
#include "app/page_requests.hpp"
#include "package/window_config.hpp"

namespace vantrel::app {
namespace {

// Commands whose subsystem this build does not carry yet answer so, plainly.
Command not_yet_available(std::string_view name) {
  return {name, [name](const Json&, shell::Reply reply) {
            reply(Error{"命令尚未实现: " + std::string{name}});
          }};
}

std::vector<Command> command_table() {
  std::vector<Command> commands;
  for (const auto name : command_name::bluetooth) commands.push_back(not_yet_available(name));
  commands.push_back(not_yet_available(command_name::set_heart_rate_tray_visible));
  commands.push_back(not_yet_available(command_name::set_floating_window_visible));
  commands.push_back(not_yet_available(command_name::set_floating_settings_window_visible));
  commands.push_back(frontend_debug_log_command());
  return commands;
}

}  // namespace

int run_application(shell::Shell& shell) {
  shell.set_menu_handler([](const std::string&) {});
  shell.set_setup_hook([]() -> Result<Done> { return Done{}; });

  const Dispatcher dispatcher{command_table()};
  const PageRequests requests{shell, dispatcher};
  shell.set_page_message_handler(
      [&requests](shell::PageMessage message, shell::Reply reply) { requests.handle(message, reply); });

  if (auto built = shell.build(package::packaged_app_config()); !built) {
    std::fprintf(stderr, "vantrel-desktop: fatal: %s\n", built.error().message.c_str());
    return EXIT_FAILURE;
  }
  return shell.run();
}

}  // namespace vantrel::app
