#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "core/result.hpp"
#include "shell/app_config.hpp"
#include "shell/page_message.hpp"
#include "shell/tray.hpp"
#include "shell/window.hpp"

namespace vantrel::shell {

// The desktop webview shell as the application sees it: windows with pages, the tray, events to
// pages and the system's link handler. One adapter per platform implements it. It is also the
// sink the core emits its events to: each one reaches every page.
class Shell : public EventSink {
public:
  virtual ~Shell() = default;

  // Start-up. Handlers run on the UI thread.
  virtual void set_menu_handler(std::function<void(const std::string& item_id)> handler) = 0;
  virtual void set_setup_hook(std::function<Result<Done>()> hook) = 0;
  virtual void set_page_message_handler(std::function<void(PageMessage, Reply)> handler) = 0;
  // The page process behind a window ended (it crashed or was killed) and left the window blank;
  // the handler receives the window's label.
  virtual void set_page_ended_handler(std::function<void(const std::string& label)> handler) = 0;
  // The application was started again while it runs; the later start has handed over to this
  // one and ends.
  virtual void set_another_start_handler(std::function<void()> handler) = 0;
  // A window was closed by the user or the system and is gone; the handler receives its label.
  virtual void set_window_closed_handler(std::function<void(const std::string& label)> handler) = 0;
  // When the application already runs, this start hands over to the running one instead, and
  // asks it to show itself where `config.show_running_instance` says so: run() then returns 0 at
  // once, with no window built and no setup run.
  virtual Result<Done> build(AppConfig config) = 0;
  // Runs the event loop; returns the process exit status once the last window is gone or the
  // process was asked to end.
  virtual int run() = 0;
  // Ends the event loop, whatever windows are left: run() returns `status`. On the UI thread.
  virtual void exit(int status) = 0;
  // Runs `work` on the UI thread: at once when called there, else as soon as the loop gets to it.
  virtual void run_on_ui_thread(std::function<void()> work) = 0;

  // Windows, on the UI thread.
  virtual Window* find_window(std::string_view label) = 0;
  virtual Result<Window*> build_window(const WindowSpec& spec) = 0;
  virtual Result<Done> set_theme(std::optional<std::string> theme) = 0;

  // The tray; the icon it returns lives as long as the shell.
  virtual Result<TrayIcon*> create_tray(const TraySpec& spec) = 0;
  virtual TrayIcon* find_tray(std::string_view id) = 0;

  // Hands a URL to the system's default handler without waiting for it on the UI thread; `done`
  // runs on the UI thread with the outcome once the handler was started or refused.
  virtual void open_uri(const std::string& uri, std::function<void(Result<Done>)> done) = 0;

  // Asks the user where to save a file, in the desktop's own save dialog, offering
  // `suggested_name`; `chosen` runs on the UI thread with the path, or none when the user
  // cancelled. UI thread only.
  virtual void choose_save_path(const std::string& suggested_name,
                                std::function<void(std::optional<std::string>)> chosen) = 0;
};

}  // namespace vantrel::shell
