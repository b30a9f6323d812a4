/*
 * Turns the command line into a LaunchRequest and answers the requests that need no window.
 * Parsing only records what was asked; answer_without_display then prints the version, the help or
 * a refusal and gives an exit status, or gives none so that the start goes on. For a start,
 * shows_main_window weighs the hidden flag against the presence of a tray.
 */
#include "launch/command_line.hpp"

#include "package/identity.hpp"

namespace vantrel::launch {
namespace {

// Exit statuses as command-line tools give them: 2 is a usage error.
constexpr int exit_success = 0;
constexpr int exit_usage = 2;

void write_help(std::ostream& stream) {
  // The option's name comes from the constant the parser compares with, so help and parser agree.
  // The descriptions line up only while that name has eight characters.
  stream << "Usage: " << package::package_name << " [OPTION]\n"
         << "Shows the live heart rate of a Bluetooth LE sensor in a window, in the tray\n"
            "and in a floating card.\n"
            "\n"
            "Options:\n"
            "  " << hidden_option << "    start in the background, with the tray icon only: the main\n"
            "              window stays hidden until the tray shows it (without a tray\n"
            "              it shows as usual)\n"
            "  -h, --help  show this help and exit\n"
            "  --version   show the version and exit\n"
            "\n"
            "Exit status:\n"
            "  0  the application ended normally\n"
            "  1  it could not start\n"
            "  2  an argument was not understood\n";
}

}  // namespace

// Expects the arguments without the program name, which would be refused like any unknown word.
// Options match whole, so "--hidden=1" is refused. "--hidden --help" sets the flag and still shows
// the help.
LaunchRequest parse_command_line(std::span<const std::string_view> arguments) {
  LaunchRequest request;
  for (const auto argument : arguments) {
    if (argument == hidden_option) {
      request.hidden = true;
    } else if (argument == "--help" || argument == "-h") {
      request.action = LaunchAction::show_help;
      return request;
    } else if (argument == "--version") {
      request.action = LaunchAction::show_version;
      return request;
    } else {
      request.action = LaunchAction::refuse;
      request.refused_argument = std::string{argument};
      return request;
    }
  }
  return request;
}

std::optional<int> answer_without_display(const LaunchRequest& request, std::ostream& out,
                                          std::ostream& err) {
  switch (request.action) {
    case LaunchAction::start:
      return std::nullopt;
    case LaunchAction::show_version:
      out << package::package_name << ' ' << package::version << '\n';
      return exit_success;
    case LaunchAction::show_help:
      write_help(out);
      return exit_success;
    case LaunchAction::refuse:
      // An empty argument has no leading dash, so it is reported as unexpected argument ''.
      const bool looks_like_option = request.refused_argument.starts_with('-');
      err << package::package_name << ": "
          << (looks_like_option ? "unrecognized option '" : "unexpected argument '")
          << request.refused_argument << "'\n";
      write_help(err);
      return exit_usage;
  }
  return std::nullopt;
}

bool shows_main_window(const LaunchRequest& request, bool tray_host_present) {
  return !(request.hidden && tray_host_present);
}

}  // namespace vantrel::launch
