/*
 * Carries the application from start to exit on GTK's main loop. `build` claims the single
 * instance, opens the display and prepares the web context; `run` then enters the loop, whose
 * early idle callback builds the configured windows and calls the setup hook. Page messages, menu
 * clicks, later launches and closed windows come back through handlers that are looked up when the
 * event happens, so they may be set late or left out. `build` must succeed before `run` or
 * `build_window` does anything useful.
 */
#include "platform/linux/gtk/gtk_shell.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.hpp"
#include "package/identity.hpp"
#include "platform/linux/gtk/automation.hpp"
#include "platform/linux/gtk/display_backend.hpp"
#include "platform/linux/gtk/display_loss.hpp"
#include "platform/linux/gtk/launch_answer.hpp"
#include "platform/linux/gtk/overlay_surface.hpp"
#include "platform/linux/gtk/page_memory_policy.hpp"
#include "platform/linux/gtk/page_painting.hpp"
#include "platform/linux/gtk/page_reply.hpp"
#include "platform/linux/gtk/page_scheme.hpp"
#include "platform/linux/gtk/pixbuf.hpp"
#include "platform/linux/gtk/theme.hpp"
#include "platform/linux/gtk/ui_thread.hpp"
#include "platform/linux/gtk/save_dialog.hpp"
#include "platform/linux/gtk/uri_launcher.hpp"

namespace vantrel::platform {
namespace {

// The slash is added here, so a page is named without a leading one: `index.html` becomes the
// origin followed by `/index.html`.
std::string page_uri(const std::string& page) {
  return std::string{package::page_origin} + "/" + page;
}

}  // namespace

GtkShell::GtkShell(TrayFactory tray_factory) : trays_(std::move(tray_factory)) {}

void GtkShell::set_menu_handler(std::function<void(const std::string&)> handler) {
  menu_handler_ = std::move(handler);
}

void GtkShell::set_setup_hook(std::function<Result<Done>()> hook) { setup_hook_ = std::move(hook); }

void GtkShell::set_page_message_handler(
    std::function<void(shell::PageMessage, Reply)> handler) {
  page_message_handler_ = std::move(handler);
}

void GtkShell::set_page_ended_handler(std::function<void(const std::string&)> handler) {
  page_ended_handler_ = std::move(handler);
}

void GtkShell::set_another_start_handler(std::function<void()> handler) {
  another_start_handler_ = std::move(handler);
}

void GtkShell::set_window_closed_handler(std::function<void(const std::string&)> handler) {
  window_closed_handler_ = std::move(handler);
}

Result<Done> GtkShell::build(shell::AppConfig config) {
  if (built_) return Error{"the application is already built"};
  config_ = std::move(config);
  // Asked before the display: a later start hands over even where it could not show a window.
  if (!claim_single_instance()) {
    // Handing over counts as built, so that `run` returns success at once instead of failure. No
    // display or web context exists in this state.
    handed_over_ = built_ = true;
    return Done{};
  }
  if (auto opened = open_display(); !opened) return opened;

  context_ = web_context_with_memory_policy();
  // The scheme and the automation hook go onto the context before a view can exist, since
  // `build_window` refuses until `built_` is set at the end.
  register_page_scheme(context_.get(), config_);
  if constexpr (automation_allowed) allow_automation(context_.get(), *this);
  views_ = PageViewSettings{context_.get(), page_painting_policy(), config_.page_script};
  if (views_.painting == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) {
    write_diagnostic_line("[web-process] no GPU render node: the pages are painted on the CPU");
  }

  if (config_.default_window_icon) {
    gtk_window_set_default_icon(pixbuf_of(*config_.default_window_icon).get());
  }
  built_ = true;
  return Done{};
}

// The claim has three outcomes: true goes on as the only instance, false means a running one took
// over, and an error is printed and treated as true, so a failed claim does not keep the
// application from starting.
bool GtkShell::claim_single_instance() {
  auto only_instance = single_instance_.claim(
      config_.application_id, config_.show_running_instance,
      [this](const std::string& launch_id) {
        // The handler is wrapped rather than called directly, so that `answer_launch` can give the
        // display the launch id before a window is shown.
        answer_launch(launch_id, [this] {
          if (another_start_handler_) another_start_handler_();
        });
      });
  if (!only_instance) {
    std::fprintf(stderr, "vantrel-desktop: %s; running as a separate instance\n",
                 only_instance.error().message.c_str());
    return true;
  }
  return *only_instance;
}

Result<Done> GtkShell::open_display() {
  // Docks match windows to the desktop entry named by the application id: the X11 window class,
  // the Wayland app id (GTK takes the program name) and the entry's StartupWMClass all carry it.
  g_set_prgname(config_.application_id.c_str());
  // Must come before `gtk_init_check`, which opens the display with the backends allowed by then.
  // The calls after it that ask about the display need it open.
  choose_display_backend();
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open a display"};
  tell_which_display_opened();
  claim_ui_thread();
  end_when_the_display_goes_away();
  // By default GDK takes the program name with its first letter in upper case as the class;
  // setting the id itself keeps it identical to the desktop entry's.
  gdk_set_program_class(config_.application_id.c_str());
  overlay_surfaces_ = overlay_surfaces_offered();
  tell_how_floating_windows_float(overlay_surfaces_);
  g_set_application_name(config_.product_name.c_str());
  return Done{};
}

int GtkShell::run() {
  if (!built_) return EXIT_FAILURE;
  if (handed_over_) return EXIT_SUCCESS;
  // GLib runs this from the main loop, not inside the signal handler, so calling GTK here is
  // allowed. `exit_status_` is left as it was, so a signal normally ends the run with 0.
  const auto quit = [](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGINT, quit, nullptr);
  g_unix_signal_add(SIGTERM, quit, nullptr);
  // `start` has to run inside the loop: when it fails it calls `gtk_main_quit`, which has no
  // effect on a loop entered later.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer self) -> gboolean {
        static_cast<GtkShell*>(self)->start();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  return exit_status_;
}

// Only asks the loop to stop: the caller carries on, and `run` returns the status once the loop
// has ended.
void GtkShell::exit(int status) {
  expect_ui_thread();
  exit_status_ = status;
  gtk_main_quit();
}

void GtkShell::run_on_ui_thread(std::function<void()> work) {
  // The qualifier picks the free function; without it this method would call itself without end.
  platform::run_on_ui_thread(std::move(work));
}

// The loop is ready: the configured windows first, then the application's setup. A failure ends
// the loop, so the application tears down in order and exits with a failure status.
void GtkShell::start() {
  auto started = build_configured_windows();
  // The hook runs only if all configured windows were built, and its result replaces theirs, so
  // the one check below covers both.
  if (started && setup_hook_) started = setup_hook_();
  if (started) return;
  std::fprintf(stderr, "vantrel-desktop: fatal: %s\n", started.error().message.c_str());
  exit_status_ = EXIT_FAILURE;
  gtk_main_quit();
}

Result<Done> GtkShell::build_configured_windows() {
  for (const auto& spec : config_.windows) {
    if (auto built = build_window(spec); !built) return built.error();
  }
  return Done{};
}

shell::Window* GtkShell::find_window(std::string_view label) {
  expect_ui_thread();
  return windows_.find(label);
}

Result<shell::Window*> GtkShell::build_window(const shell::WindowSpec& spec) {
  expect_ui_thread();
  if (!built_) return Error{"the application is not built yet"};
  // Labels are the key for finding and forgetting windows, so a second window with the same label
  // is refused before a view is made for it.
  if (windows_.find(spec.label) != nullptr) {
    return Error{"a window labelled " + spec.label + " already exists"};
  }
  // A view that already exists is passed along so that the new window can share its web process.
  // The callbacks keep a plain pointer to the shell, which therefore must outlive the windows.
  auto& window = windows_.add(std::make_unique<WebWindow>(
      spec, make_page_view(views_, spec, windows_.any_view()),
      [this](WebWindow& from, std::string text, WebKitScriptMessageReply* reply,
             JSCContext* values) { on_page_message(from, std::move(text), reply, values); },
      [this](const std::string& label) { on_window_destroyed(label); },
      [this](const std::string& label) {
        if (page_ended_handler_) page_ended_handler_(label);
      },
      overlay_surfaces_));
  // Loading starts after registration, so a request from the page can already find its window by
  // label.
  window.load(page_uri(spec.url));
  return static_cast<shell::Window*>(&window);
}

void GtkShell::on_window_destroyed(const std::string& label) {
  if (!windows_.forget_destroyed(label)) return;
  // Quitting only marks the loop to end, so the closed handler still runs for the last window. By
  // then the registry has forgotten the label.
  if (windows_.empty()) gtk_main_quit();
  if (window_closed_handler_) window_closed_handler_(label);
}

void GtkShell::on_page_message(WebWindow& window, std::string text,
                               WebKitScriptMessageReply* reply, JSCContext* values) {
  // The reply is wrapped first, so that a page asking before a handler is set gets an error
  // instead of a promise that stays pending.
  auto answer = make_page_reply(reply, values);
  if (!page_message_handler_) return answer(Error{"the application takes no requests yet"});
  page_message_handler_(
      shell::PageMessage{window.label(), window.shows_packaged_page(), std::move(text)},
      std::move(answer));
}

Result<Done> GtkShell::set_theme(std::optional<std::string> theme) { return prefer_theme(theme); }

Result<shell::TrayIcon*> GtkShell::create_tray(const shell::TraySpec& spec) {
  return trays_.create(spec, [this](const std::string& item_id) {
    // The id is copied into the work because the reference may be gone when it runs. The handler
    // is read on the UI thread too, at the time of the click's delivery.
    run_on_ui_thread([this, item_id] {
      if (menu_handler_) menu_handler_(item_id);
    });
  });
}

shell::TrayIcon* GtkShell::find_tray(std::string_view id) { return trays_.find(id); }

void GtkShell::emit(std::string_view event, std::string payload_json) {
  // The work below may run after the caller has returned, so it owns its copy of the name and the
  // payload.
  std::string name{event};
  // GVariant strings must be UTF-8; the payload is our own compact JSON, the name may not be.
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr) ||
      !g_utf8_validate(payload_json.data(), static_cast<gssize>(payload_json.size()), nullptr)) {
    // An event with a malformed name or payload is dropped without a message: a name holding the
    // lone byte 0xFF, for example, reaches no page.
    return;
  }
  run_on_ui_thread([this, name = std::move(name), payload = std::move(payload_json)] {
    windows_.deliver_event(name, payload);
  });
}

void GtkShell::open_uri(const std::string& uri, std::function<void(Result<Done>)> done) {
  launch_default_handler(uri, std::move(done));
}

void GtkShell::choose_save_path(const std::string& suggested_name,
                                std::function<void(std::optional<std::string>)> chosen) {
  ask_save_path(suggested_name, std::move(chosen));
}

}  // namespace vantrel::platform
