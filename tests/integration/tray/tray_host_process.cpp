/*
 * Drives the simulated tray host, a script started as a child process with its output on a pipe.
 * The watcher is a lasting child, held by its process id from start to stop. The other operations
 * start a short-lived child each, read its whole output and judge it by its exit status, so they
 * work from const methods and keep no state here.
 */
#include "tray_host_process.hpp"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

// Handed to the child, so that it inherits the test's environment, session bus address included.
extern char** environ;

namespace vantrel::testing {
namespace {

struct Spawned {
  pid_t pid;
  int output;  // read end of the child's standard output
};

// Starts the tray host with the given arguments, its standard output on a pipe.
Spawned spawn_host(const std::vector<std::string>& arguments) {
  const char* script = std::getenv("TRAY_HOST_SCRIPT");
  if (script == nullptr) throw std::runtime_error("TRAY_HOST_SCRIPT names no tray host script");
  std::vector<std::string> command{TRAY_HOST_PYTHON, script};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `command`, which must not change or go away before the
  // spawn. The list ends with a null, as posix_spawn requires.
  std::vector<char*> argv;
  for (auto& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::array<int, 2> pipe_ends{};
  if (::pipe(pipe_ends.data()) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid = 0;
  // Returns the error number instead of setting errno; zero means the child was started.
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (failed != 0) {
    ::close(pipe_ends[0]);
    throw std::runtime_error("cannot start the tray host");
  }
  return {pid, pipe_ends[0]};
}

// Reads until the end of the stream, or until `until` has been read when it is given.
std::string read_output(int fd, const std::string& until = {}) {
  std::string output;
  std::array<char, 4096> chunk{};
  // Without `until` only the end of the stream stops the loop. That comes once every write end is
  // closed, which is why spawn_host closes the parent's copy.
  while (until.empty() || output.find(until) == std::string::npos) {
    pollfd ready{fd, POLLIN, 0};
    // The 20 seconds apply to each wait, not to the whole read. A timeout ends it with what has
    // come so far, so callers check the text or the exit status.
    if (::poll(&ready, 1, 20'000) <= 0) break;
    const auto count = ::read(fd, chunk.data(), chunk.size());
    if (count <= 0) break;
    output.append(chunk.data(), static_cast<std::size_t>(count));
  }
  return output;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which callers treat like any other failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TrayHost::~TrayHost() { stop_watcher(); }

void TrayHost::start_watcher(bool hosting) {
  stop_watcher();
  const auto spawned = spawn_host(hosting ? std::vector<std::string>{"watcher"}
                                          : std::vector<std::string>{"watcher", "--no-host"});
  const auto said = read_output(spawned.output, "ready\n");
  ::close(spawned.output);
  // Stored before the check, so that stop_watcher can end and reap a child that never got ready.
  watcher_ = spawned.pid;
  if (said.find("ready\n") == std::string::npos) {
    stop_watcher();
    throw std::runtime_error("the simulated watcher did not start");
  }
}

void TrayHost::stop_watcher() {
  if (!watcher_) return;
  ::kill(*watcher_, SIGTERM);
  // Waiting makes sure the old watcher is gone before a new one starts, and leaves no zombie.
  wait_for_exit(*watcher_);
  watcher_.reset();
}

TrayHost::Outcome TrayHost::run(const std::vector<std::string>& arguments) {
  const auto spawned = spawn_host(arguments);
  Outcome outcome;
  // Read before waiting: a child with more output than the pipe holds would otherwise block and
  // never exit.
  outcome.output = read_output(spawned.output);
  ::close(spawned.output);
  outcome.exit_status = wait_for_exit(spawned.pid);
  return outcome;
}

Json TrayHost::run_for_json(const std::vector<std::string>& arguments) {
  const auto outcome = run(arguments);
  // A discarded value is neither array nor object, so callers see a failure through their type
  // checks.
  if (outcome.exit_status != 0) return Json::value_t::discarded;
  return parse_or_discarded(outcome.output);
}

void TrayHost::start_hosting() const {
  if (run({"start-hosting"}).exit_status != 0) {
    throw std::runtime_error("the simulated watcher did not start hosting");
  }
}

std::vector<std::string> TrayHost::items(std::chrono::seconds wait) const {
  const auto listed = run_for_json({"items", "--wait", std::to_string(wait.count())});
  if (!listed.is_array()) return {};
  return listed.get<std::vector<std::string>>();
}

Json TrayHost::properties(const std::string& item) const {
  return run_for_json({"properties", item});
}

Json TrayHost::menu(const std::string& item) const { return run_for_json({"menu", item}); }

bool TrayHost::click(const std::string& item, const std::string& label) const {
  return run({"click", item, label}).exit_status == 0;
}

Json TrayHost::signals(const std::string& item) const { return run_for_json({"signals", item}); }

}  // namespace vantrel::testing
