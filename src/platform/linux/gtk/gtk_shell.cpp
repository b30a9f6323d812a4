#include "platform/linux/gtk/gtk_shell.hpp"

#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.hpp"
#include "package/identity.hpp"
#include "platform/linux/gtk/automation.hpp"
#include "platform/linux/gtk/bridge_script.hpp"
#include "platform/linux/gtk/display_backend.hpp"
#include "platform/linux/gtk/overlay_surface.hpp"
#include "platform/linux/gtk/page_memory_policy.hpp"
#include "platform/linux/gtk/page_painting.hpp"
#include "platform/linux/gtk/page_scheme.hpp"
#include "platform/linux/gtk/pending_reply.hpp"
#include "platform/linux/gtk/ui_thread.hpp"

namespace vantrel::platform {
namespace {

std::string page_uri(const std::string& page) {
  return std::string{package::page_origin} + "/" + page;
}

void add_user_script(WebKitUserContentManager* manager, const std::string& source) {
  if (source.empty()) return;
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

GdkPixbuf* pixbuf_of(const shell::RgbaImage& image) {
  GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(image.width),
                                                static_cast<int>(image.height),
                                                static_cast<int>(image.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

GtkShell::GtkShell(TrayFactory tray_factory) : tray_factory_(std::move(tray_factory)) {}

GtkShell::~GtkShell() {
  windows_.clear();
  std::lock_guard lock(trays_mutex_);
  trays_.clear();
}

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
  // Asked before the display: a later start hands over even where it could not show a window.
  // A start that would show no window of its own (in the background, at login) leaves the
  // running instance as it is.
  const bool shows_a_window = std::ranges::any_of(config.windows, &shell::WindowSpec::visible);
  auto only_instance = single_instance_.claim(config.application_id, shows_a_window, [this] {
    if (another_start_handler_) another_start_handler_();
  });
  if (!only_instance) {
    std::fprintf(stderr, "vantrel-desktop: %s; running as a separate instance\n",
                 only_instance.error().message.c_str());
  } else if (!*only_instance) {
    handed_over_ = built_ = true;
    return Done{};
  }
  // Docks match windows to the desktop entry named by the application id: the X11 window class,
  // the Wayland app id (GTK takes the program name) and the entry's StartupWMClass all carry it.
  g_set_prgname(config.application_id.c_str());
  choose_display_backend();
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open a display"};
  claim_ui_thread();
  end_when_the_display_goes_away();
  config_ = std::move(config);
  gdk_set_program_class(config_.application_id.c_str());
  overlay_surfaces_ = overlay_surfaces_offered();
  tell_how_floating_windows_float(overlay_surfaces_);
  g_set_application_name(config_.product_name.c_str());

  context_ = web_context_with_memory_policy();
  register_page_scheme(context_.get(), config_);
  if constexpr (automation_allowed) allow_automation(context_.get(), *this);
  painting_policy_ = page_painting_policy();
  if (painting_policy_ == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) {
    write_diagnostic_line("[web-process] no GPU render node: the pages are painted on the CPU");
  }

  if (config_.default_window_icon) {
    GdkPixbuf* icon = pixbuf_of(*config_.default_window_icon);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }
  built_ = true;
  return Done{};
}

int GtkShell::run() {
  if (!built_) return EXIT_FAILURE;
  if (handed_over_) return EXIT_SUCCESS;
  const auto quit = [](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGINT, quit, nullptr);
  g_unix_signal_add(SIGTERM, quit, nullptr);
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

void GtkShell::exit(int status) {
  expect_ui_thread();
  exit_status_ = status;
  gtk_main_quit();
}

// The loop is ready: the configured windows first, then the application's setup. A failure ends
// the loop, so the application tears down in order and exits with a failure status.
void GtkShell::start() {
  auto started = build_configured_windows();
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

WebKitWebView* GtkShell::make_view(const shell::WindowSpec& spec) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  add_user_script(manager, bridge_script(spec.label));
  add_user_script(manager, config_.page_script);
  add_user_script(manager, spec.initialization_script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, bridge_channel,
                                                                         nullptr);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, painting_policy_);

  const gboolean automated = automation_allowed ? TRUE : FALSE;
  GtkWidget* view = nullptr;
  // Every window after the first shares the first one's web process.
  if (windows_.empty()) {
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                   "user-content-manager", manager, "settings", settings,
                                   "is-controlled-by-automation", automated, nullptr));
  } else {
    // A related view inherits automation from the first one; setting it again is refused.
    view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view",
                                   windows_.begin()->second->view(), "user-content-manager",
                                   manager, "settings", settings, nullptr));
  }
  g_object_unref(settings);
  g_object_unref(manager);
  return WEBKIT_WEB_VIEW(view);
}

shell::Window* GtkShell::find_window(std::string_view label) {
  expect_ui_thread();
  const auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

Result<shell::Window*> GtkShell::build_window(const shell::WindowSpec& spec) {
  expect_ui_thread();
  if (!built_) return Error{"the application is not built yet"};
  if (find_window(spec.label) != nullptr) {
    return Error{"a window labelled " + spec.label + " already exists"};
  }
  auto window = std::make_unique<WebWindow>(
      spec, make_view(spec),
      [this](WebWindow& from, std::string text, WebKitScriptMessageReply* reply,
             JSCContext* values) { on_page_message(from, std::move(text), reply, values); },
      [this](const std::string& label) { on_window_destroyed(label); },
      [this](const std::string& label) {
        if (page_ended_handler_) page_ended_handler_(label);
      },
      overlay_surfaces_);
  WebWindow* raw = window.get();
  windows_.emplace(spec.label, std::move(window));
  raw->load(page_uri(spec.url));
  return static_cast<shell::Window*>(raw);
}

void GtkShell::on_window_destroyed(const std::string& label) {
  const auto found = windows_.find(label);
  if (found == windows_.end()) return;
  // This runs inside the window's own destroy handler: the object goes once GTK is done with
  // it, from an idle callback.
  auto* closing = found->second.release();
  windows_.erase(found);
  if (windows_.empty()) gtk_main_quit();
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer window) -> gboolean {
        delete static_cast<WebWindow*>(window);
        return G_SOURCE_REMOVE;
      },
      closing, nullptr);
  if (window_closed_handler_) window_closed_handler_(label);
}

void GtkShell::on_page_message(WebWindow& window, std::string text,
                               WebKitScriptMessageReply* reply, JSCContext* values) {
  auto answer = make_reply(reply, values);
  if (!page_message_handler_) return answer(Error{"the application takes no requests yet"});
  page_message_handler_(
      shell::PageMessage{window.label(), window.shows_packaged_page(), std::move(text)},
      std::move(answer));
}

Result<Done> GtkShell::set_theme(std::optional<std::string> theme) {
  expect_ui_thread();
  if (theme && *theme != "light" && *theme != "dark") return Error{"unknown theme " + *theme};
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return Error{"no display settings"};
  if (theme) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", *theme == "dark", nullptr);
  } else {
    gtk_settings_reset_property(settings, "gtk-application-prefer-dark-theme");
  }
  return Done{};
}

Result<shell::TrayIcon*> GtkShell::create_tray(const shell::TraySpec& spec) {
  if (find_tray(spec.id) != nullptr) return Error{"a tray icon " + spec.id + " already exists"};
  if (!tray_factory_) return Error{"this platform has no tray"};
  auto tray = tray_factory_(spec, [this](const std::string& item_id) {
    run_on_ui_thread([this, item_id] {
      if (menu_handler_) menu_handler_(item_id);
    });
  });
  if (!tray) return std::move(tray).error();
  shell::TrayIcon* raw = tray->get();
  std::lock_guard lock(trays_mutex_);
  trays_.emplace(spec.id, std::move(*tray));
  return raw;
}

shell::TrayIcon* GtkShell::find_tray(std::string_view id) {
  std::lock_guard lock(trays_mutex_);
  const auto found = trays_.find(id);
  return found == trays_.end() ? nullptr : found->second.get();
}

void GtkShell::emit(std::string_view event, std::string payload_json) {
  std::string name{event};
  // GVariant strings must be UTF-8; the payload is our own compact JSON, the name may not be.
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr) ||
      !g_utf8_validate(payload_json.data(), static_cast<gssize>(payload_json.size()), nullptr)) {
    return;
  }
  run_on_ui_thread([this, name = std::move(name), payload = std::move(payload_json)] {
    for (auto& [label, window] : windows_) window->deliver_event(name, payload);
  });
}

// The launch may wait on a D-Bus activated handler for as long as the bus allows; the windows
// keep drawing and answering meanwhile.
void GtkShell::open_uri(const std::string& uri, std::function<void(Result<Done>)> done) {
  expect_ui_thread();
  using LaunchDone = std::function<void(Result<Done>)>;
  g_app_info_launch_default_for_uri_async(
      uri.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<LaunchDone> done{static_cast<LaunchDone*>(data)};
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) return (*done)(Done{});
        std::string why = error ? error->message : "no handler";
        g_clear_error(&error);
        (*done)(Error{why});
      },
      new LaunchDone(std::move(done)));
}

}  // namespace vantrel::platform
