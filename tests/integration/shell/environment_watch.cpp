// Preloaded into the application under test: says on standard error how many threads had started
// since main began each time the process set one of the page engine's options in its
// environment. Setting a variable while another thread may read the environment (GDBus's worker,
// GTK's, WebKit's) is a race that can crash either side. Threads the libraries start while they
// load, before main, are the libraries' own and not counted.
#include <dirent.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

using Main = int (*)(int, char**, char**);

Main application_main = nullptr;
int threads_before_main = 0;

int threads_of_this_process() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* task = readdir(tasks)) count += task->d_name[0] != '.';
  closedir(tasks);
  return count;
}

int counting_main(int argc, char** argv, char** envp) {
  threads_before_main = threads_of_this_process();
  return application_main(argc, argv, envp);
}

}  // namespace

// The C library's start hands main over here first.
extern "C" int __libc_start_main(Main main, int argc, char** argv, Main init, void (*fini)(),
                                 void (*rtld_fini)(), void* stack_end) {
  using Start = int (*)(Main, int, char**, Main, void (*)(), void (*)(), void*);
  const auto next = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  application_main = main;
  return next(counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}

extern "C" int setenv(const char* name, const char* value, int overwrite) noexcept {
  using Setenv = int (*)(const char*, const char*, int);
  static const auto next = reinterpret_cast<Setenv>(dlsym(RTLD_NEXT, "setenv"));
  if (std::strncmp(name, "JSC_", 4) == 0) {
    std::fprintf(stderr, "[environment-watch] %s set after %d thread(s) started\n", name,
                 threads_of_this_process() - threads_before_main);
  }
  return next(name, value, overwrite);
}
