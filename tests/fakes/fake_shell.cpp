/*
 * Stands in for the desktop shell in tests, keeping windows, trays and handlers in memory. An
 * operation that can fail asks ScriptedFailures by its name, and in windows and trays a changing
 * call is logged first and alters state only if the outcome is a success. Handlers given to
 * FakeShell are stored, and the test sets them off through calls such as click_menu_item() or
 * close_window(). Trays and failure scripts of the shell are used under its mutex, while windows
 * and handlers have no lock.
 */
#include "fakes/fake_shell.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantrel::testing {

void ScriptedFailures::fail(std::string_view operation, std::string message) {
  // A second failure for the same operation replaces the first message.
  messages_.insert_or_assign(std::string{operation}, std::move(message));
}

void ScriptedFailures::clear(std::string_view operation) {
  if (const auto found = messages_.find(operation); found != messages_.end()) {
    messages_.erase(found);
  }
}

Result<Done> ScriptedFailures::outcome(std::string_view operation) const {
  if (const auto found = messages_.find(operation); found != messages_.end()) {
    // The message is copied, not moved out, so the same failure answers the next call as well.
    return Error{found->second};
  }
  return Done{};
}

// --- tray icon ---

FakeTrayIcon::FakeTrayIcon(shell::TraySpec spec)
    : spec_(std::move(spec)), title_(spec_.title), tooltip_(spec_.tooltip), icon_(spec_.icon) {}

// Takes no lock itself: callers hold mutex_, which is not recursive. The name is logged before the
// outcome is looked up, so a scripted failure still shows in calls().
Result<Done> FakeTrayIcon::record(std::string_view operation) {
  calls_.emplace_back(operation);
  return failures_.outcome(operation);
}

Result<Done> FakeTrayIcon::set_title(const std::string& title) {
  std::lock_guard lock(mutex_);
  auto outcome = record("set_title");
  // A failed call leaves the old title in place, as the other setters do with their values.
  if (outcome) title_ = title;
  return outcome;
}

Result<Done> FakeTrayIcon::set_tooltip(const std::string& tooltip) {
  std::lock_guard lock(mutex_);
  auto outcome = record("set_tooltip");
  if (outcome) tooltip_ = tooltip;
  return outcome;
}

Result<Done> FakeTrayIcon::set_icon(const shell::RgbaImage& icon) {
  std::lock_guard lock(mutex_);
  icons_set_.push_back(icon);
  auto outcome = record("set_icon");
  if (outcome) icon_ = icon;
  return outcome;
}

Result<Done> FakeTrayIcon::set_visible(bool visible) {
  std::lock_guard lock(mutex_);
  auto outcome = record("set_visible");
  if (outcome) visible_ = visible;
  return outcome;
}

void FakeTrayIcon::fail(std::string_view operation, std::string message) {
  std::lock_guard lock(mutex_);
  failures_.fail(operation, std::move(message));
}

std::string FakeTrayIcon::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

std::string FakeTrayIcon::tooltip() const {
  std::lock_guard lock(mutex_);
  return tooltip_;
}

std::optional<shell::RgbaImage> FakeTrayIcon::icon() const {
  std::lock_guard lock(mutex_);
  return icon_;
}

bool FakeTrayIcon::is_visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

bool FakeTrayIcon::has_host() const {
  std::lock_guard lock(mutex_);
  // False both when the host is absent and when it is unknown; host_known() tells the two apart.
  return has_host_;
}

bool FakeTrayIcon::host_known() const {
  std::lock_guard lock(mutex_);
  return host_known_;
}

// The listener is not called here; it hears only set_host().
void FakeTrayIcon::forget_host() {
  std::lock_guard lock(mutex_);
  has_host_ = false;
  host_known_ = false;
}

void FakeTrayIcon::on_host_change(std::function<void(bool has_host)> listener) {
  std::lock_guard lock(mutex_);
  host_listener_ = std::move(listener);
}

void FakeTrayIcon::set_host(bool present) {
  std::function<void(bool)> listener;
  {
    std::lock_guard lock(mutex_);
    has_host_ = present;
    host_known_ = true;
    // Copied under the lock and called after it, so that the listener may call back into this
    // icon, for example has_host(), without locking mutex_ twice.
    listener = host_listener_;
  }
  if (listener) listener(present);
}

std::vector<std::string> FakeTrayIcon::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<shell::RgbaImage> FakeTrayIcon::icons_set() const {
  std::lock_guard lock(mutex_);
  return icons_set_;
}

// --- window ---

FakeWindow::FakeWindow(shell::WindowSpec spec) : spec_(std::move(spec)) {
  state.url = spec_.url;
  state.title = spec_.title;
  state.visible = spec_.visible;
  state.focused = spec_.focused;
  state.always_on_top = spec_.always_on_top;
  // The scale factor starts at 1.0, so a logical length is taken as physical with its fraction cut
  // off: 360.7 becomes 360. Lengths must not be negative, as the target type is unsigned.
  const auto physical = [](double logical) { return static_cast<std::uint32_t>(logical); };
  state.inner_size = {physical(spec_.inner_size.width), physical(spec_.inner_size.height)};
  // The fake window has no frame at first. Both sizes are separate fields, and a later change to
  // the scale factor does not recompute them.
  state.outer_size = state.inner_size;
}

template <typename T>
Result<T> FakeWindow::read(std::string_view operation, T value) const {
  // A scripted failure takes the place of the value. Reads are not logged in calls, which holds
  // changing operations only.
  if (auto outcome = failures_.outcome(operation); !outcome) return std::move(outcome).error();
  return value;
}

Result<Done> FakeWindow::record(std::string_view operation) {
  calls.emplace_back(operation);
  return failures_.outcome(operation);
}

Result<std::string> FakeWindow::url() const { return read("url", state.url); }
Result<std::string> FakeWindow::title() const { return read("title", state.title); }
Result<bool> FakeWindow::is_visible() const { return read("is_visible", state.visible); }
// Answered from the spec, since nothing in State changes it.
Result<bool> FakeWindow::is_resizable() const { return read("is_resizable", spec_.resizable); }
Result<shell::PhysicalPosition> FakeWindow::outer_position() const {
  return read("outer_position", state.outer_position);
}
Result<shell::PhysicalSize> FakeWindow::outer_size() const {
  return read("outer_size", state.outer_size);
}
Result<shell::PhysicalSize> FakeWindow::inner_size() const {
  return read("inner_size", state.inner_size);
}
Result<double> FakeWindow::scale_factor() const {
  return read("scale_factor", state.scale_factor);
}
Result<std::optional<shell::PhysicalRect>> FakeWindow::current_work_area() const {
  return read("current_work_area", state.work_area);
}

Result<Done> FakeWindow::set_position(shell::LogicalPosition position) {
  auto outcome = record("set_position");
  if (!outcome) return outcome;
  // Keeps the logical position as asked for, next to the physical one worked out below.
  state.positions_set.push_back(position);
  // Logical times scale, rounded to the nearest pixel with halves away from zero: x = 10 at scale
  // 1.25 is 12.5 and becomes 13, and x = -10 becomes -13.
  state.outer_position = {static_cast<std::int32_t>(std::lround(position.x * state.scale_factor)),
                          static_cast<std::int32_t>(std::lround(position.y * state.scale_factor))};
  return outcome;
}

Result<Done> FakeWindow::show() {
  auto outcome = record("show");
  // Showing does not focus the window or undo minimizing; each of those has its own call.
  if (outcome) state.visible = true;
  return outcome;
}

Result<Done> FakeWindow::hide() {
  auto outcome = record("hide");
  if (outcome) state.visible = false;
  return outcome;
}

Result<Done> FakeWindow::unminimize() {
  auto outcome = record("unminimize");
  if (outcome) state.minimized = false;
  return outcome;
}

Result<Done> FakeWindow::set_always_on_top(bool on_top) {
  auto outcome = record("set_always_on_top");
  if (outcome) state.always_on_top = on_top;
  return outcome;
}

Result<Done> FakeWindow::set_focus() {
  auto outcome = record("set_focus");
  if (outcome) state.focused = true;
  return outcome;
}

Result<Done> FakeWindow::start_dragging() { return record("start_dragging"); }

Result<Done> FakeWindow::evaluate_script(std::string_view script) {
  auto outcome = record("evaluate_script");
  // The script is only stored, not run.
  if (outcome) state.scripts.emplace_back(script);
  return outcome;
}

Result<Done> FakeWindow::reload() { return record("reload"); }

// --- shell ---

Result<Done> FakeShell::scripted_outcome(std::string_view operation) const {
  std::lock_guard lock(mutex_);
  return failures_.outcome(operation);
}

void FakeShell::set_menu_handler(std::function<void(const std::string& item_id)> handler) {
  menu_handler = std::move(handler);
}

void FakeShell::set_setup_hook(std::function<Result<Done>()> hook) { setup_hook = std::move(hook); }

void FakeShell::set_page_message_handler(
    std::function<void(shell::PageMessage, Reply)> handler) {
  page_message_handler = std::move(handler);
}

void FakeShell::set_page_ended_handler(std::function<void(const std::string& label)> handler) {
  page_ended_handler = std::move(handler);
}

void FakeShell::set_another_start_handler(std::function<void()> handler) {
  another_start_handler = std::move(handler);
}

void FakeShell::set_window_closed_handler(std::function<void(const std::string& label)> handler) {
  window_closed_handler = std::move(handler);
}

void FakeShell::exit(int status) { exit_status = status; }

void FakeShell::run_on_ui_thread(std::function<void()> work) { work(); }

Result<Done> FakeShell::build(shell::AppConfig config) {
  // On a scripted failure built_config stays as it was, so a first build that fails leaves run()
  // with no windows to add.
  if (auto outcome = scripted_outcome("build"); !outcome) return outcome;
  built_config = std::move(config);
  return Done{};
}

int FakeShell::run() {
  if (built_config) {
    // Windows come before the setup hook so that the hook can find them by label.
    for (const auto& spec : built_config->windows) add_window(spec);
  }
  if (!setup_hook) return 0;
  auto outcome = setup_hook();
  if (outcome) return 0;
  // The error is kept for the test to check, as the return value carries only the status.
  setup_error = std::move(outcome).error();
  return 1;
}

shell::Window* FakeShell::find_window(std::string_view label) { return window(label); }

Result<shell::Window*> FakeShell::build_window(const shell::WindowSpec& spec) {
  if (auto outcome = scripted_outcome("build_window"); !outcome) {
    return std::move(outcome).error();
  }
  // Each window sits behind its own unique_ptr, so this pointer survives growth of the list and
  // ends when close_window() removes the window.
  return &add_window(spec);
}

Result<Done> FakeShell::set_theme(std::optional<std::string> theme) {
  // Recorded before the outcome is known, so themes_set includes failed requests.
  themes_set.push_back(theme);
  return scripted_outcome("set_theme");
}

Result<shell::TrayIcon*> FakeShell::create_tray(const shell::TraySpec& spec) {
  std::lock_guard lock(mutex_);
  trays_requested_.push_back(spec);
  // Asks failures_ directly because mutex_ is already held; scripted_outcome() would lock it a
  // second time.
  if (auto outcome = failures_.outcome("create_tray"); !outcome) {
    return std::move(outcome).error();
  }
  return trays_.emplace_back(std::make_unique<FakeTrayIcon>(spec)).get();
}

shell::TrayIcon* FakeShell::find_tray(std::string_view id) { return tray(id); }

void FakeShell::emit(std::string_view event, std::string payload_json) {
  events.emit(event, std::move(payload_json));
}

void FakeShell::open_uri(const std::string& uri, std::function<void(Result<Done>)> done) {
  opened_uris.push_back(uri);
  // The callback runs before open_uri() returns, and with the lock already released, so it may
  // call back into the shell.
  done(scripted_outcome("open_uri"));
}

void FakeShell::fail(std::string_view operation, std::string message) {
  std::lock_guard lock(mutex_);
  failures_.fail(operation, std::move(message));
}

FakeWindow& FakeShell::add_window(shell::WindowSpec spec) {
  // Labels are not checked for duplicates; window() returns the first match.
  return *windows_.emplace_back(std::make_unique<FakeWindow>(std::move(spec)));
}

FakeWindow& FakeShell::add_window(std::string label) {
  shell::WindowSpec spec;
  spec.label = std::move(label);
  return add_window(std::move(spec));
}

void FakeShell::close_window(std::string_view label) {
  const auto closed =
      std::erase_if(windows_, [&](const auto& window) { return window->label() == label; });
  // Runs once, after the removal, so the handler no longer finds the window. An unknown label
  // calls nothing.
  if (closed > 0 && window_closed_handler) window_closed_handler(std::string{label});
}

void FakeShell::click_menu_item(const std::string& item_id) {
  if (menu_handler) menu_handler(item_id);
}

void FakeShell::end_page_process(const std::string& label) {
  if (page_ended_handler) page_ended_handler(label);
}

void FakeShell::start_again() {
  if (another_start_handler) another_start_handler();
}

FakeWindow* FakeShell::window(std::string_view label) {
  const auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const auto& window) { return window->label() == label; });
  return found == windows_.end() ? nullptr : found->get();
}

FakeTrayIcon* FakeShell::tray(std::string_view id) {
  std::lock_guard lock(mutex_);
  // The lock covers the search alone. The icon returned guards its own state with its own mutex.
  const auto found = std::find_if(trays_.begin(), trays_.end(),
                                  [&](const auto& tray) { return tray->spec().id == id; });
  return found == trays_.end() ? nullptr : found->get();
}

std::vector<shell::TraySpec> FakeShell::trays_requested() const {
  std::lock_guard lock(mutex_);
  return trays_requested_;
}

}  // namespace vantrel::testing
