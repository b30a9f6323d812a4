#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/recording_event_sink.hpp"
#include "shell/shell.hpp"

namespace vantrel::testing {

// Failures a test scripts by operation name ("show", "set_visible", "create_tray", ...): a
// scripted operation returns its error text until it is cleared.
class ScriptedFailures {
public:
  void fail(std::string_view operation, std::string message);
  void clear(std::string_view operation);
  Result<Done> outcome(std::string_view operation) const;

private:
  std::map<std::string, std::string, std::less<>> messages_;
};

// A tray icon that keeps its state and every call made on it; safe from several threads.
class FakeTrayIcon : public shell::TrayIcon {
public:
  explicit FakeTrayIcon(shell::TraySpec spec);

  Result<Done> set_title(const std::string& title) override;
  Result<Done> set_tooltip(const std::string& tooltip) override;
  Result<Done> set_icon(const shell::RgbaImage& icon) override;
  Result<Done> set_visible(bool visible) override;
  bool is_visible() const override;
  bool has_host() const override;
  bool host_known() const override;
  void on_host_change(std::function<void(bool has_host)> listener) override;

  // A panel that shows tray icons appears (true) or goes (false), or the desktop answers for
  // the first time; the listener hears it.
  void set_host(bool present);
  // As at start, before the desktop has answered: no host known.
  void forget_host();

  // Operations: "set_title", "set_tooltip", "set_icon", "set_visible".
  void fail(std::string_view operation, std::string message);

  const shell::TraySpec& spec() const { return spec_; }
  std::string title() const;
  std::string tooltip() const;
  std::optional<shell::RgbaImage> icon() const;
  // Every call in order, by operation name, failed ones included.
  std::vector<std::string> calls() const;
  // Every image handed to set_icon, failed calls included.
  std::vector<shell::RgbaImage> icons_set() const;

private:
  Result<Done> record(std::string_view operation);

  const shell::TraySpec spec_;
  mutable std::mutex mutex_;
  ScriptedFailures failures_;
  std::string title_;
  std::string tooltip_;
  std::optional<shell::RgbaImage> icon_;
  bool visible_ = true;
  bool has_host_ = true;
  bool host_known_ = true;
  std::function<void(bool)> host_listener_;
  std::vector<std::string> calls_;
  std::vector<shell::RgbaImage> icons_set_;
};

// A window with scriptable geometry; each operation changes the state a real window would.
class FakeWindow : public shell::Window {
public:
  struct State {
    std::string url;
    std::string title;
    bool visible = true;
    bool minimized = false;
    bool focused = false;
    bool always_on_top = false;
    shell::PhysicalPosition outer_position;
    shell::PhysicalSize outer_size;
    shell::PhysicalSize inner_size;
    double scale_factor = 1.0;
    std::optional<shell::PhysicalRect> work_area;
    std::vector<shell::LogicalPosition> positions_set;
    std::vector<std::string> scripts;
  };

  explicit FakeWindow(shell::WindowSpec spec);

  const std::string& label() const override { return spec_.label; }
  Result<std::string> url() const override;
  Result<std::string> title() const override;
  Result<bool> is_visible() const override;
  Result<bool> is_resizable() const override;
  Result<shell::PhysicalPosition> outer_position() const override;
  Result<shell::PhysicalSize> outer_size() const override;
  Result<shell::PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Result<std::optional<shell::PhysicalRect>> current_work_area() const override;

  Result<Done> set_position(shell::LogicalPosition position) override;
  Result<Done> show() override;
  Result<Done> hide() override;
  Result<Done> unminimize() override;
  Result<Done> set_always_on_top(bool on_top) override;
  Result<Done> set_focus() override;
  Result<Done> start_dragging() override;
  Result<Done> evaluate_script(std::string_view script) override;
  Result<Done> reload() override;

  // Operations are named as the methods are ("show", "outer_size", ...).
  void fail(std::string_view operation, std::string message) { failures_.fail(operation, message); }

  const shell::WindowSpec& spec() const { return spec_; }
  State state;
  // The changing operations in the order they were called, failed ones included.
  std::vector<std::string> calls;

private:
  template <typename T>
  Result<T> read(std::string_view operation, T value) const;
  Result<Done> record(std::string_view operation);

  const shell::WindowSpec spec_;
  ScriptedFailures failures_;
};

// The whole shell: windows by label, trays by id, recorded events, handlers and requests.
// Windows are for the test's own thread; trays and events may be used from any thread.
class FakeShell : public shell::Shell {
public:
  void set_menu_handler(std::function<void(const std::string& item_id)> handler) override;
  void set_setup_hook(std::function<Result<Done>()> hook) override;
  void set_page_message_handler(
      std::function<void(shell::PageMessage, Reply)> handler) override;
  void set_page_ended_handler(std::function<void(const std::string& label)> handler) override;
  void set_another_start_handler(std::function<void()> handler) override;
  void set_window_closed_handler(std::function<void(const std::string& label)> handler) override;
  Result<Done> build(shell::AppConfig config) override;
  // Builds the configured windows, then runs the setup hook: 0 on success, 1 when it failed.
  int run() override;
  // Records the status; the fake has no loop to end.
  void exit(int status) override;
  // Runs the work at once: the fake has one thread.
  void run_on_ui_thread(std::function<void()> work) override;

  shell::Window* find_window(std::string_view label) override;
  Result<shell::Window*> build_window(const shell::WindowSpec& spec) override;
  Result<Done> set_theme(std::optional<std::string> theme) override;

  Result<shell::TrayIcon*> create_tray(const shell::TraySpec& spec) override;
  shell::TrayIcon* find_tray(std::string_view id) override;

  void emit(std::string_view event, std::string payload_json) override;
  void open_uri(const std::string& uri, std::function<void(Result<Done>)> done) override;
  // Answers with `save_path_choice` at once.
  void choose_save_path(const std::string&,
                        std::function<void(std::optional<std::string>)> chosen) override {
    chosen(save_path_choice);
  }
  std::optional<std::string> save_path_choice;

  // Scripting. Operations: "build", "build_window", "set_theme", "create_tray", "open_uri".
  void fail(std::string_view operation, std::string message);
  FakeWindow& add_window(shell::WindowSpec spec);
  FakeWindow& add_window(std::string label);
  // The window goes, and the window-closed handler hears of it.
  void close_window(std::string_view label);
  // The menu handler, as a click on the item would run it.
  void click_menu_item(const std::string& item_id);
  // The page-ended handler, as the end of the window's page process would run it.
  void end_page_process(const std::string& label);
  // The another-start handler, as a second start of the application would run it.
  void start_again();

  // Typed access for checks; null when there is none.
  FakeWindow* window(std::string_view label);
  FakeTrayIcon* tray(std::string_view id);
  std::vector<shell::TraySpec> trays_requested() const;

  RecordingEventSink events;
  std::function<void(const std::string&)> menu_handler;
  std::function<Result<Done>()> setup_hook;
  std::function<void(shell::PageMessage, Reply)> page_message_handler;
  std::function<void(const std::string&)> page_ended_handler;
  std::function<void()> another_start_handler;
  std::function<void(const std::string&)> window_closed_handler;
  std::optional<int> exit_status;
  std::optional<shell::AppConfig> built_config;
  std::optional<Error> setup_error;
  std::vector<std::optional<std::string>> themes_set;
  std::vector<std::string> opened_uris;

private:
  Result<Done> scripted_outcome(std::string_view operation) const;

  mutable std::mutex mutex_;  // guards failures_, trays_ and trays_requested_
  ScriptedFailures failures_;
  std::vector<std::unique_ptr<FakeWindow>> windows_;
  std::vector<std::unique_ptr<FakeTrayIcon>> trays_;
  std::vector<shell::TraySpec> trays_requested_;
};

}  // namespace vantrel::testing
