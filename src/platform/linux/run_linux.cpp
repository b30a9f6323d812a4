#include "platform/linux/run.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/startup.hpp"
#include "launch/command_line.hpp"
#include "package/packaged_app.hpp"
#include "package/window_labels.hpp"
#include "platform/linux/bluez/bluez_central.hpp"
#include "platform/linux/gtk/gtk_shell.hpp"
#include "platform/linux/gtk/script_engine_options.hpp"
#include "platform/linux/tray/host_presence.hpp"
#include "platform/linux/tray/status_notifier_tray.hpp"

namespace vantrel {
namespace {

// A binary replaced on disk while it runs (a package upgrade) is still named by its old path,
// which the kernel marks with this suffix; the new binary is at that path.
constexpr std::string_view replaced_suffix = " (deleted)";

Result<std::filesystem::path> running_executable() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return Error{"cannot tell where the program is: " + error.message()};
  if (path.ends_with(replaced_suffix)) path.resize(path.size() - replaced_suffix.size());
  return std::filesystem::path{path};
}

// This user's XDG autostart entry for this executable.
Result<launch::AutostartFile> this_users_autostart_entry() {
  auto executable = running_executable();
  if (!executable) return std::move(executable).error();
  return launch::AutostartFile::for_this_user(std::move(*executable));
}

}  // namespace

int run(int argc, char** argv) {
  // Before anything starts a thread that could read the environment meanwhile.
  platform::set_script_engine_options();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto request = launch::parse_command_line(arguments);
  if (auto answered = launch::answer_without_display(request, std::cout, std::cerr)) {
    return *answered;
  }
  const bool tray_host = request.hidden && platform::linux_tray::status_notifier_host_present();
  const auto main_window = launch::shows_main_window(request, tray_host)
                               ? package::MainWindowAtStart::shown
                               : package::MainWindowAtStart::hidden;

  auto config = package::packaged_app_config(main_window);
  // Docks, window switchers and window lists here name a window by its title and call an untitled
  // one "Unnamed Window": the main window carries the product's name.
  for (auto& window : config.windows) {
    if (window.label == window_label::main) window.title = config.product_name;
  }

  platform::GtkShell shell{&platform::linux_tray::create_status_notifier_tray};
  return app::run_application(shell, std::move(config),
                              std::make_shared<platform::BluezCentral>(),
                              &this_users_autostart_entry);
}

}  // namespace vantrel
