// Times a program's start as a user sees it: from launching it to the X server mapping its first
// top-level window (MapNotify on the root window; a window that bypasses the window manager, such
// as a tooltip or a menu, does not count). Prints the milliseconds, then ends the program and
// everything it started in its process group.
//
//   first_map PROGRAM [ARGUMENT...]
//
// Exit status: 0 with the figure printed; 1 when the program did not start, ended or took more
// than a minute before showing a window; 2 when the display cannot be opened.

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto show_limit = std::chrono::seconds(60);
constexpr auto end_patience = std::chrono::seconds(10);

// The launched program, reaped at most once.
struct Program {
  pid_t pid;
  bool reaped = false;

  bool has_ended() {
    if (!reaped) reaped = waitpid(pid, nullptr, WNOHANG) == pid;
    return reaped;
  }
};

// The first top-level map after the launch, or nothing when the program ends or the limit passes.
std::optional<Clock::time_point> first_map(Display* display, Program& program,
                                           Clock::time_point deadline) {
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return Clock::now();
    }
    if (program.has_ended()) return std::nullopt;
    poll(&connection, 1, 50);
  }
  return std::nullopt;
}

// SIGTERM first, as a desktop ends a session; SIGKILL for whatever in the group outlives it.
void end_group(Program& program) {
  kill(-program.pid, SIGTERM);
  const auto deadline = Clock::now() + end_patience;
  while (!program.has_ended() && Clock::now() < deadline) usleep(20'000);
  kill(-program.pid, SIGKILL);
  if (!program.reaped) waitpid(program.pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_map PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_map: cannot open the display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto launched = Clock::now();
  Program program{fork()};
  if (program.pid == 0) {
    setpgid(0, 0);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "first_map: cannot start %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  if (program.pid < 0) {
    std::fprintf(stderr, "first_map: cannot fork: %s\n", std::strerror(errno));
    return 1;
  }
  setpgid(program.pid, program.pid);

  const auto mapped = first_map(display, program, launched + show_limit);
  end_group(program);
  XCloseDisplay(display);
  if (!mapped) {
    std::fprintf(stderr, "first_map: %s showed no window\n", argv[1]);
    return 1;
  }
  std::printf("%.1f\n",
              std::chrono::duration<double, std::milli>(*mapped - launched).count());
  return 0;
}
