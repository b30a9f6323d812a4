#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::launch {

// The one option the start-at-login entry passes: start in the background.
inline constexpr std::string_view hidden_option = "--hidden";

enum class LaunchAction { start, show_version, show_help, refuse };

// What the command line asks for. The first argument that decides (help, version or one not
// understood) wins, as it does for a program that acts on its options in order.
struct LaunchRequest {
  LaunchAction action = LaunchAction::start;
  bool hidden = false;
  std::string refused_argument;
};

LaunchRequest parse_command_line(std::span<const std::string_view> arguments);

// Answers a request that needs no display (version, help, a refused argument) on the given
// streams and returns the exit status; none when the application is to start.
std::optional<int> answer_without_display(const LaunchRequest& request, std::ostream& out,
                                          std::ostream& err);

// A background start leaves the main window hidden only where a tray can bring it back.
bool shows_main_window(const LaunchRequest& request, bool tray_host_present);

}  // namespace vantrel::launch
