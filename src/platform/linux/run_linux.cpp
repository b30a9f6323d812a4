/*
 * Answers the command line, then assembles the Linux adapters and starts the application with
 * them. A request that can be answered without a display returns its status before any shell is
 * made. Otherwise the main window's starting state is settled first, and the exit status is
 * whatever run_application returns.
 */
#include "platform/linux/run.hpp"

#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup.hpp"
#include "launch/command_line.hpp"
#include "package/packaged_app.hpp"
#include "package/embedded_assets.hpp"
#include "platform/linux/bluez/bluez_central.hpp"
#include "platform/linux/feed/soup_feed_server.hpp"
#include "platform/linux/gtk/gtk_shell.hpp"
#include "platform/linux/gtk/script_engine_options.hpp"
#include "platform/linux/launch/autostart_locator.hpp"
#include "platform/linux/osc/liblo_osc_sender.hpp"
#include "platform/linux/tray/host_presence.hpp"
#include "platform/linux/tray/status_notifier_tray.hpp"
#include "sessions/session_settings.hpp"
#include "sessions/sqlite/this_users_session_store.hpp"

namespace vantrel {

int run(int argc, char** argv) {
  // Before anything starts a thread that could read the environment meanwhile.
  platform::set_script_engine_options();
  // Skips the program name, so argc must be at least 1. The views point into argv and copy
  // nothing.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto request = launch::parse_command_line(arguments);
  if (auto answered = launch::answer_without_display(request, std::cout, std::cerr)) {
    return *answered;
  }
  // The tray host is looked for only when a hidden start was requested. For any other start
  // tray_host is false without a check, so it does not say that no host exists.
  const bool tray_host = request.hidden && platform::linux_tray::status_notifier_host_present();
  const auto main_window = launch::shows_main_window(request, tray_host)
                               ? package::MainWindowAtStart::shown
                               : package::MainWindowAtStart::hidden;

  platform::GtkShell shell{&platform::linux_tray::create_status_notifier_tray};
  // The locators, openers and settings factories are passed as functions, so nothing is opened or
  // located at this point; the Bluetooth adapter and the embedded assets are passed as ready
  // values.
  return app::run_application(shell, package::packaged_app_config(main_window),
                              std::make_shared<platform::BluezCentral>(),
                              &platform::this_users_autostart_entry,
                              outputs::OutputPorts{&outputs::OutputSettingsStore::for_this_user,
                                                   &platform::linux_osc::open_liblo_osc_sender,
                                                   &platform::linux_feed::open_soup_feed_server,
                                                   package::embedded_assets()},
                              sessions::SessionPorts{&sessions::sqlite::open_this_users_session_store,
                                                     [] {
                                                       return storage::SettingsFile::for_this_user(
                                                           sessions::SessionSettingsStore::file_name);
                                                     }});
}

}  // namespace vantrel
