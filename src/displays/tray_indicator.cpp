/*
 * Shows the heart rate, the neutral state or the Bluetooth-off state on the tray icon, and reports
 * visibility and host changes as events. The image is redrawn only when the number differs from
 * the remembered one; a reset clears that memory. One mutex guards the remembered number and
 * another the single waiting callback, which is taken out under its lock but run after it is
 * released.
 */
#include "displays/tray_indicator.hpp"

#include <string>
#include <utility>

#include "core/json.hpp"
#include "displays/tray_icon_renderer.hpp"
#include "displays/tray_labels.hpp"

namespace vantrel::displays {

TrayIndicator::TrayIndicator(shell::Shell& shell, EventSink& events,
                             std::optional<shell::RgbaImage> default_icon)
    : shell_(shell), events_(events), default_icon_(std::move(default_icon)) {}

shell::TrayIcon* TrayIndicator::find_tray() const { return shell_.find_tray(tray::tray_id); }

// Title, tooltip and image are cosmetic: their failures are dropped and the next sample tries
// again.
void TrayIndicator::update_tray_heart_rate(std::uint16_t bpm) {
  shell::TrayIcon* icon = find_tray();
  if (icon == nullptr) return;
  (void)icon->set_title(tray::live_title(bpm));
  (void)icon->set_tooltip(tray::live_tooltip(bpm));

  std::lock_guard lock(last_rendered_mutex_);
  // An empty optional equals no number, so the first value, and the first after a reset, gets past
  // this check.
  if (last_rendered_bpm_ == bpm) return;
  (void)icon->set_icon(render_tray_icon(bpm));
  last_rendered_bpm_ = bpm;
}

void TrayIndicator::show_value_age(std::uint16_t bpm, std::chrono::seconds age) {
  shell::TrayIcon* icon = find_tray();
  if (icon == nullptr) return;
  (void)icon->set_tooltip(tray::aged_tooltip(bpm, age));
}

void TrayIndicator::reset_tray_heart_rate() {
  shell::TrayIcon* icon = find_tray();
  if (icon == nullptr) return;
  (void)icon->set_title(std::string{tray::neutral_title});
  (void)icon->set_tooltip(
      std::string{bluetooth_off_ ? tray::bluetooth_off_tooltip : tray::neutral_tooltip});
  {
    // Without forgetting the number, 72, a reset and 72 again would leave the default icon up, as
    // the second 72 would count as drawn.
    std::lock_guard lock(last_rendered_mutex_);
    last_rendered_bpm_.reset();
  }
  if (default_icon_) (void)icon->set_icon(*default_icon_);
}

void TrayIndicator::say_bluetooth_off(bool off) {
  // The exchange stores the flag before the reset, which reads it to choose the tooltip. A call
  // that changes nothing returns here and leaves a live value alone.
  if (bluetooth_off_.exchange(off) == off) return;
  reset_tray_heart_rate();
}

Result<bool> TrayIndicator::set_tray_heart_rate_visible(bool visible) {
  shell::TrayIcon* icon = find_tray();
  if (icon == nullptr) return Error{std::string{tray::tray_not_found}};
  if (auto changed = icon->set_visible(visible); !changed) {
    return Error{std::string{tray::visibility_failed_prefix} + changed.error().message};
  }
  // Reached only after the icon accepted the change, so a failed attempt announces nothing.
  events_.emit(tray::visibility_event, compact(Json(visible)));
  return visible;
}

bool TrayIndicator::is_tray_heart_rate_visible() const {
  const shell::TrayIcon* icon = find_tray();
  return icon != nullptr && icon->is_visible();
}

bool TrayIndicator::has_tray_host() const {
  const shell::TrayIcon* icon = find_tray();
  return icon != nullptr && icon->has_host();
}

bool TrayIndicator::knows_tray_host() const {
  const shell::TrayIcon* icon = find_tray();
  // A missing icon counts as known, so a waiter is run at once instead of waiting for an answer
  // that cannot come.
  return icon == nullptr || icon->host_known();
}

void TrayIndicator::when_tray_host_known(std::function<void()> then) {
  {
    // Stored before the question below is asked, so an answer arriving in between finds the
    // waiter. The block ends the lock early because taking the waiter locks the same mutex.
    std::lock_guard lock(host_answer_mutex_);
    on_host_answer_ = std::move(then);
  }
  // The answer may have come between the caller's question and now: nobody would run it then.
  if (knows_tray_host()) take_host_answer_waiter()();
}

std::function<void()> TrayIndicator::take_host_answer_waiter() {
  std::lock_guard lock(host_answer_mutex_);
  // Leaves the member empty, so if the host callback and the registering call race, one gets the
  // waiter and the other the no-op.
  auto waiter = std::exchange(on_host_answer_, {});
  // Callers invoke the result unchecked, and calling an empty std::function would throw.
  if (!waiter) return [] {};
  return waiter;
}

void TrayIndicator::announce_tray_host_changes() {
  shell::TrayIcon* icon = find_tray();
  if (icon == nullptr) return;
  icon->on_host_change([this](bool has_host) {
    events_.emit(tray::host_event, has_host ? "true" : "false");
    take_host_answer_waiter()();
  });
}

}  // namespace vantrel::displays
