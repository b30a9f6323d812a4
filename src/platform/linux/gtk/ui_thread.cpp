#include "platform/linux/gtk/ui_thread.hpp"

#include <glib.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/diagnostics.hpp"

namespace vantrel::platform {
namespace {

std::atomic<std::thread::id> ui_thread_id{};

}  // namespace

void run_on_ui_thread(std::function<void()> work) {
  // Only the loop's own thread may run the work at once. GLib would also run it inline on any
  // thread that merely manages to acquire the idle context (after the loop has ended, say), and
  // widgets must never be touched from there.
  if (g_main_context_is_owner(g_main_context_default())) {
    work();
    return;
  }
  auto* job = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void claim_ui_thread() { ui_thread_id = std::this_thread::get_id(); }

void expect_ui_thread(std::source_location caller) {
  if (std::this_thread::get_id() == ui_thread_id.load()) return;
  write_diagnostic_line(std::string{"[ui-thread] "} + caller.function_name() +
                        " called off the UI thread");
  std::abort();
}

}  // namespace vantrel::platform
