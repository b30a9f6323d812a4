#include "app/startup.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/another_start.hpp"
#include "app/debug_log_command.hpp"
#include "app/dispatcher.hpp"
#include "app/main_window_closed.hpp"
#include "app/native_state_command.hpp"
#include "app/page_recovery.hpp"
#include "app/page_requests.hpp"
#include "async/worker_threads.hpp"
#include "ble/ble_runtime.hpp"
#include "ble/ble_services.hpp"
#include "ble/bluetooth_commands.hpp"
#include "ble/link_listener.hpp"
#include "core/diagnostics.hpp"
#include "displays/floating_windows.hpp"
#include "displays/tray_indicator.hpp"
#include "displays/tray_menu.hpp"
#include "displays/tray_setup.hpp"
#include "displays/tray_value_age.hpp"
#include "displays/tray_visibility_command.hpp"
#include "outputs/output_settings_commands.hpp"
#include "outputs/output_state_command.hpp"
#include "outputs/overlay_style_command.hpp"
#include "outputs/outputs.hpp"
#include "package/window_labels.hpp"
#include "sessions/link_preference_commands.hpp"
#include "sessions/export_path_command.hpp"
#include "sessions/session_commands.hpp"
#include "sessions/session_recording.hpp"

namespace vantrel::app {
namespace {

// Bluetooth commands wait on the radio, not on the processor: two workers keep one slow link
// from holding up the others.
constexpr std::size_t bluetooth_workers = 2;

}  // namespace

int run_application(shell::Shell& shell, shell::AppConfig config,
                    std::shared_ptr<ble::Central> central,
                    launch::AutostartLocator start_at_login, outputs::OutputPorts output_ports,
                    sessions::SessionPorts session_ports) {
  const auto default_icon = config.default_window_icon;
  displays::TrayIndicator tray{shell, shell, default_icon};
  displays::FloatingWindows floating{shell, shell};

  PageRecovery recovery{shell};
  shell.set_menu_handler(displays::tray_menu_handler(shell, tray));
  auto main_closed = main_window_closed_handler(shell, tray, floating);
  shell.set_window_closed_handler(
      [&recovery, main_closed = std::move(main_closed)](const std::string& label) {
        recovery.window_closed(label);
        main_closed(label);
      });

  // The one Bluetooth state of the program, shared by every command and task. What else follows
  // the link is added to the listeners before the workers start.
  ble::LinkListeners listeners;
  auto output_settings = output_ports.settings();
  outputs::Outputs outputs{output_settings.current(), std::move(output_ports.open_osc),
                           std::move(output_ports.open_feed), output_ports.pages};
  listeners.add(outputs);
  sessions::SessionRecording recording{std::move(session_ports)};
  listeners.add(recording.listener());
  async::WorkerThreads workers{bluetooth_workers};
  displays::TrayValueAge tray_value{tray, workers.executor()};
  const ble::BleServices bluetooth{workers.executor(),
                                   std::make_shared<ble::SharedBleRuntime>(),
                                   std::move(central),
                                   tray_value,
                                   shell,
                                   {},
                                   listeners};

  // Runs once the main window exists; the application cannot start without its displays.
  shell.set_setup_hook([&]() -> Result<Done> {
    if (auto made = displays::create_heart_rate_tray(shell, default_icon); !made) return made;
    tray.announce_tray_host_changes();
    if (auto made = floating.create_floating_window(false); !made) return made;
    if (auto made = floating.create_floating_settings_window(false); !made) return made;
    ble::spawn_adapter_initialisation(bluetooth);
    return Done{};
  });

  std::vector<Command> commands = ble::bluetooth_commands(bluetooth);
  commands.push_back(displays::set_heart_rate_tray_visible_command(tray));
  for (auto& command : displays::floating_window_commands(floating)) {
    commands.push_back(std::move(command));
  }
  commands.push_back(frontend_debug_log_command());
  commands.push_back(get_native_state_command(bluetooth, tray, floating));
  commands.push_back(launch::start_at_login_command(std::move(start_at_login)));
  for (auto& command : outputs::output_settings_commands(
           output_settings, [&outputs](const auto& settings) { outputs.apply(settings); })) {
    commands.push_back(std::move(command));
  }
  commands.push_back(outputs::output_state_command(outputs));
  commands.push_back(outputs::overlay_style_command(outputs));
  sessions::LinkPreferencesStore link_preferences{
      storage::SettingsFile::for_this_user(sessions::LinkPreferencesStore::file_name)};
  for (auto& command : sessions::link_preference_commands(link_preferences)) {
    commands.push_back(std::move(command));
  }
  for (auto& command : sessions::session_commands(recording)) commands.push_back(std::move(command));
  commands.push_back(sessions::choose_export_path_command(shell));
  const Dispatcher dispatcher{std::move(commands)};
  const PageRequests requests{shell, dispatcher};
  shell.set_page_message_handler(
      [&requests](shell::PageMessage message, Reply reply) { requests.handle(message, reply); });
  shell.set_page_ended_handler([&recovery](const std::string& label) { recovery.page_ended(label); });

  // Kept before the configuration goes to the shell: a later start rebuilds a closed main window.
  const auto configured_main = std::ranges::find(config.windows, package::window_label::main,
                                                 &shell::WindowSpec::label);
  if (configured_main != config.windows.end()) {
    shell.set_another_start_handler([&shell, main_window = *configured_main] {
      if (auto shown = show_main_window_for_another_start(shell, main_window); !shown) {
        write_diagnostic_line("[another-start] " + shown.error().message);
      }
    });
  }

  config.show_running_instance = asks_running_instance_to_show(config);
  if (auto built = shell.build(std::move(config)); !built) {
    std::fprintf(stderr, "vantrel-desktop: fatal: %s\n", built.error().message.c_str());
    return EXIT_FAILURE;
  }
  workers.start();
  const int status = shell.run();
  // The loop has ended: nothing may reach the handlers, whose state goes with this function.
  shell.set_menu_handler({});
  shell.set_page_message_handler({});
  shell.set_page_ended_handler({});
  shell.set_another_start_handler({});
  shell.set_window_closed_handler({});
  // The central goes before the runtime: once its own threads have stopped, its streams ended and
  // its pending calls failed, nothing posts into the runtime from outside any more. The runtime
  // then stops every task, wherever it waits, before its threads end.
  bluetooth.central->shut_down();
  workers.stop();
  return status;
}

}  // namespace vantrel::app
