#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/gtk/gobject_ref.hpp"
#include "platform/linux/gtk/page_view.hpp"
#include "platform/linux/gtk/single_instance.hpp"
#include "platform/linux/gtk/tray_registry.hpp"
#include "platform/linux/gtk/web_window.hpp"
#include "platform/linux/gtk/window_registry.hpp"
#include "shell/shell.hpp"

namespace vantrel::platform {

// The shell port on GTK 3 and WebKitGTK: one web context whose custom scheme serves the page
// compiled into the executable, one web process shared by every window, the bridge on each
// view's user content manager. It composes the rooms that do the work: the single instance, the
// window and tray registries, the page views, the theme and the URI launcher.
class GtkShell final : public shell::Shell {
public:
  explicit GtkShell(TrayFactory tray_factory);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  void set_menu_handler(std::function<void(const std::string&)> handler) override;
  void set_setup_hook(std::function<Result<Done>()> hook) override;
  void set_page_message_handler(
      std::function<void(shell::PageMessage, Reply)> handler) override;
  void set_page_ended_handler(std::function<void(const std::string& label)> handler) override;
  void set_another_start_handler(std::function<void()> handler) override;
  void set_window_closed_handler(std::function<void(const std::string& label)> handler) override;
  Result<Done> build(shell::AppConfig config) override;
  int run() override;
  void exit(int status) override;
  void run_on_ui_thread(std::function<void()> work) override;

  shell::Window* find_window(std::string_view label) override;
  Result<shell::Window*> build_window(const shell::WindowSpec& spec) override;
  Result<Done> set_theme(std::optional<std::string> theme) override;

  Result<shell::TrayIcon*> create_tray(const shell::TraySpec& spec) override;
  shell::TrayIcon* find_tray(std::string_view id) override;

  void emit(std::string_view event, std::string payload_json) override;
  void open_uri(const std::string& uri, std::function<void(Result<Done>)> done) override;
  void choose_save_path(const std::string& suggested_name,
                        std::function<void(std::optional<std::string>)> chosen) override;

private:
  // False once this start has handed over to an instance that runs already.
  bool claim_single_instance();
  Result<Done> open_display();
  void on_page_message(WebWindow& window, std::string text, WebKitScriptMessageReply* reply,
                       JSCContext* values);
  void on_window_destroyed(const std::string& label);
  void start();
  Result<Done> build_configured_windows();

  shell::AppConfig config_;
  std::function<void(const std::string&)> menu_handler_;
  std::function<Result<Done>()> setup_hook_;
  std::function<void(shell::PageMessage, Reply)> page_message_handler_;
  std::function<void(const std::string&)> page_ended_handler_;
  std::function<void()> another_start_handler_;
  std::function<void(const std::string&)> window_closed_handler_;

  GObjectRef<WebKitWebContext> context_;
  PageViewSettings views_;
  // Windows that float above the others are overlay surfaces (native Wayland with layer-shell).
  bool overlay_surfaces_ = false;
  SingleInstance single_instance_;
  // Declared before the windows, so that the windows go first.
  TrayRegistry trays_;
  WindowRegistry windows_;
  bool built_ = false;
  // Another instance runs already: this start has handed over to it and ends at once.
  bool handed_over_ = false;
  int exit_status_ = 0;
};

}  // namespace vantrel::platform
