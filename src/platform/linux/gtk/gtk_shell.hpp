#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/gtk/gobject_ref.hpp"
#include "platform/linux/gtk/single_instance.hpp"
#include "platform/linux/gtk/web_window.hpp"
#include "shell/shell.hpp"

namespace vantrel::platform {

// Builds the platform tray for a spec; the callback reports menu clicks from any thread.
using TrayFactory = std::function<Result<std::unique_ptr<shell::TrayIcon>>(
    const shell::TraySpec&, std::function<void(const std::string& item_id)> on_menu_item)>;

// The shell port on GTK 3 and WebKitGTK: one web context whose custom scheme serves the page
// compiled into the executable, one web process shared by every window, the bridge on each
// view's user content manager.
class GtkShell final : public shell::Shell {
public:
  explicit GtkShell(TrayFactory tray_factory);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  ~GtkShell() override;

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

  shell::Window* find_window(std::string_view label) override;
  Result<shell::Window*> build_window(const shell::WindowSpec& spec) override;
  Result<Done> set_theme(std::optional<std::string> theme) override;

  Result<shell::TrayIcon*> create_tray(const shell::TraySpec& spec) override;
  shell::TrayIcon* find_tray(std::string_view id) override;

  void emit(std::string_view event, std::string payload_json) override;
  void open_uri(const std::string& uri, std::function<void(Result<Done>)> done) override;

private:
  WebKitWebView* make_view(const shell::WindowSpec& spec);
  void on_page_message(WebWindow& window, std::string text, WebKitScriptMessageReply* reply,
                       JSCContext* values);
  void on_window_destroyed(const std::string& label);
  void start();
  Result<Done> build_configured_windows();

  TrayFactory tray_factory_;
  shell::AppConfig config_;
  std::function<void(const std::string&)> menu_handler_;
  std::function<Result<Done>()> setup_hook_;
  std::function<void(shell::PageMessage, Reply)> page_message_handler_;
  std::function<void(const std::string&)> page_ended_handler_;
  std::function<void()> another_start_handler_;
  std::function<void(const std::string&)> window_closed_handler_;

  GObjectRef<WebKitWebContext> context_;
  // Windows that float above the others are overlay surfaces (native Wayland with layer-shell).
  bool overlay_surfaces_ = false;
  WebKitHardwareAccelerationPolicy painting_policy_ = WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
  // Bluetooth tasks look the tray up from their own threads.
  mutable std::mutex trays_mutex_;
  std::map<std::string, std::unique_ptr<shell::TrayIcon>, std::less<>> trays_;
  SingleInstance single_instance_;
  bool built_ = false;
  // Another instance runs already and was asked to show itself: this one ends at once.
  bool handed_over_ = false;
  int exit_status_ = 0;
};

}  // namespace vantrel::platform
