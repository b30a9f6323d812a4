/*
 * Gives a test its own D-Bus daemon with a simulated BlueZ on it, and steers that simulator while
 * the test runs. The constructor starts the daemon, points DBUS_SYSTEM_BUS_ADDRESS at it, starts
 * the Python simulator and waits for its ready line; a central that connects afterwards reaches
 * this bus instead of the machine's. The other methods are blocking calls over a separate
 * connection, most of them through control(). The destructor takes things down in reverse,
 * simulator before bus. The address is set for the whole process, so a newer instance takes over
 * from an older one.
 */
#include "simulated_bluez.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sdbus-c++/Types.h>
#include <stdexcept>

extern char** environ;

namespace vantrel::testing {
namespace {

// The controls have a bus name of their own, apart from BlueZ's, so return_to_bus() can still be
// called while BlueZ is away.
constexpr const char* control_name = "com.vantrel.Simulator";
constexpr const char* control_interface = "com.vantrel.Simulator1";

// Gives the line without its newline, or an empty string at the end of input. A line of more than
// 511 characters would come out in pieces.
std::string read_line(FILE* from) {
  std::array<char, 512> line{};
  if (!std::fgets(line.data(), line.size(), from)) return {};
  std::string text(line.data());
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The checkout, which CTest names in the tests' environment (tests/integration/bluez/CMakeLists.txt).
std::string source_folder() {
  const char* folder = std::getenv("VANTREL_SOURCE_DIR");
  if (folder == nullptr) throw std::runtime_error("VANTREL_SOURCE_DIR is not set: run through CTest");
  return folder;
}

// The simulator says "bluez-sim ready" once its names are on the bus.
void wait_until_ready(int output) {
  // Text is collected across reads, because a pipe may split the word: "rea" and then "dy" still
  // match. The 15 seconds apply to each wait, not to the whole start.
  std::string seen;
  pollfd watched{output, POLLIN, 0};
  while (seen.find("ready") == std::string::npos) {
    if (poll(&watched, 1, 15000) <= 0) throw std::runtime_error("the simulated BlueZ did not start");
    std::array<char, 256> chunk{};
    const auto count = ::read(output, chunk.data(), chunk.size());
    if (count <= 0) throw std::runtime_error("the simulated BlueZ ended at start");
    seen.append(chunk.data(), static_cast<std::size_t>(count));
  }
}

}  // namespace

SimulatedBluez::SimulatedBluez(const std::string& config) {
  // A writable array, since mkdtemp() puts the folder's real name in place of the Xs.
  char dir_template[] = "/tmp/vantrel-bluez-bus-XXXXXX";
  bus_dir_ = mkdtemp(dir_template);
  const auto command = "dbus-daemon --session --address=unix:dir=" + bus_dir_ +
                       " --fork --print-address=1 --print-pid=1";
  FILE* daemon = popen(command.c_str(), "r");
  if (!daemon) throw std::runtime_error("dbus-daemon did not start");
  // The daemon prints its address and then its pid, so the two reads must keep this order. With
  // --fork it lives on in the background after pclose().
  address_ = read_line(daemon);
  bus_pid_ = std::atoi(read_line(daemon).c_str());
  pclose(daemon);
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);

  int pipe_ends[2];
  // Close-on-exec keeps both ends out of the simulator, except for the copy made as its standard
  // output.
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  const std::string source = source_folder();
  const std::string config_path = source + "/tests/integration/bluez/" + config;
  std::vector<std::string> arguments{"/usr/bin/python3", source + "/tools/bluez_sim/bluez_sim.py",
                                     "--bus", address_, "--config", config_path};
  // These pointers lead into the strings of arguments, which must not change until the spawn is
  // done.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&simulator_pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy of the write end closed, a simulator that dies at start gives end of file at
  // once instead of a 15-second wait.
  close(pipe_ends[1]);
  simulator_output_ = pipe_ends[0];
  if (spawned != 0) throw std::runtime_error("the simulated BlueZ could not be started");
  wait_until_ready(simulator_output_);

  connection_ = sdbus::createSessionBusConnectionWithAddress(address_);
  simulator_ = sdbus::createProxy(*connection_, control_name, "/com/vantrel/Simulator");
}

SimulatedBluez::~SimulatedBluez() {
  simulator_.reset();
  connection_.reset();
  if (simulator_pid_ > 0) {
    kill(simulator_pid_, SIGTERM);
    // Waiting reaps the child and makes sure that it is gone before its bus is.
    waitpid(simulator_pid_, nullptr, 0);
  }
  if (simulator_output_ >= 0) close(simulator_output_);
  // A pid that could not be read is 0, and kill(0, ...) would signal the test's own process group.
  if (bus_pid_ > 0) kill(bus_pid_, SIGTERM);
  std::error_code ignored;
  std::filesystem::remove_all(bus_dir_, ignored);
}

// Returns once the simulator has replied, and throws if it replies with an error. The C++ types of
// the arguments decide the D-Bus signature, so they must be exact: std::uint32_t is sent as "u",
// std::int16_t as "n".
template <typename... Args>
void SimulatedBluez::control(const std::string& method, const Args&... args) {
  simulator_->callMethod(method).onInterface(control_interface).withArguments(args...);
}

void SimulatedBluez::drop_link(const std::string& device) { control("DropLink", device); }

void SimulatedBluez::end_notifications(const std::string& device) {
  control("EndNotifications", device);
}

void SimulatedBluez::fail_next(const std::string& method, const std::string& error,
                               const std::string& message) {
  control("FailNext", method, error, message);
}

void SimulatedBluez::set_connect_delay(const std::string& device, std::uint32_t milliseconds) {
  control("SetConnectDelay", device, milliseconds);
}

void SimulatedBluez::notify(const std::string& device, const std::vector<std::uint8_t>& value) {
  control("Notify", device, value, std::string());
}

void SimulatedBluez::set_value(const std::string& device, const std::string& uuid,
                               const std::vector<std::uint8_t>& value) {
  // The simulator takes the value before the uuid, the reverse of this function's parameters.
  control("SetValue", device, value, uuid);
}

void SimulatedBluez::set_notify_interval(const std::string& device, std::uint32_t milliseconds) {
  control("SetNotifyInterval", device, milliseconds);
}

void SimulatedBluez::set_rssi(const std::string& device, std::int16_t rssi) {
  control("SetRssi", device, rssi);
}

void SimulatedBluez::remove_device(const std::string& device) { control("RemoveDevice", device); }

void SimulatedBluez::add_adapter(const std::string& name, const std::string& address) {
  control("AddAdapter", name, address);
}

void SimulatedBluez::remove_adapter(const std::string& name) { control("RemoveAdapter", name); }

void SimulatedBluez::set_powered(const std::string& adapter, bool powered) {
  control("SetPowered", adapter, powered);
}

void SimulatedBluez::set_blocked(const std::string& adapter, bool blocked) {
  control("SetBlocked", adapter, blocked);
}

// Typed, because a plain 0 would go out as a signed integer and change the signature.
void SimulatedBluez::leave_bus() { control("LeaveBus", std::uint32_t{0}); }

void SimulatedBluez::return_to_bus() { control("ReturnToBus"); }

std::map<std::string, std::uint32_t> SimulatedBluez::call_counts() {
  std::map<std::string, std::uint32_t> counts;
  simulator_->callMethod("CallCounts").onInterface(control_interface).storeResultsTo(counts);
  return counts;
}

std::vector<std::uint32_t> SimulatedBluez::match_rules_of_clients() {
  auto bus = sdbus::createProxy(*connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
  std::vector<std::string> names;
  bus->callMethod("ListNames").onInterface("org.freedesktop.DBus").storeResultsTo(names);
  std::string simulator;
  bus->callMethod("GetNameOwner").onInterface("org.freedesktop.DBus")
      .withArguments(std::string(control_name)).storeResultsTo(simulator);
  std::vector<std::uint32_t> rules;
  for (const auto& name : names) {
    // Leaves out well-known names, which would count a connection twice, and the connections of
    // the simulator and of this object. With :1.0 as the simulator, :1.1 as this object and :1.2
    // as a central, one entry remains; an empty result means that no client is left on the bus.
    if (!name.starts_with(":") || name == simulator || name == connection_->getUniqueName()) {
      continue;
    }
    std::map<std::string, sdbus::Variant> stats;
    bus->callMethod("GetConnectionStats").onInterface("org.freedesktop.DBus.Debug.Stats")
        .withArguments(name).storeResultsTo(stats);
    rules.push_back(stats.at("MatchRules").get<std::uint32_t>());
  }
  return rules;
}

}  // namespace vantrel::testing
