/*
 * Adds an age to a heart rate that is no longer being renewed. Each update records the value with
 * its arrival time, and the first one starts a coroutine that looks at it periodically and
 * rewrites the tooltip once it is stale. A reset or Bluetooth going off ends that coroutine.
 */
#include "displays/tray_value_age.hpp"

#include <asio/this_coro.hpp>
#include <utility>

#include "async/periodic_timer.hpp"

namespace vantrel::displays {

TrayValueAge::TrayValueAge(TrayIndicator& indicator, asio::any_io_executor executor,
                           ValueAgeTimings timings, Clock clock)
    : indicator_(indicator),
      executor_(std::move(executor)),
      timings_(timings),
      clock_(std::move(clock)) {}

TrayValueAge::~TrayValueAge() {
  std::lock_guard lock(mutex_);
  if (watch_) watch_->stop();
}

void TrayValueAge::update_tray_heart_rate(std::uint16_t bpm) {
  std::lock_guard lock(mutex_);
  shown_ = ShownValue{bpm, clock_()};
  indicator_.update_tray_heart_rate(bpm);
  // One watch serves all later values, since it reads the current one at each look.
  if (!watch_) watch_ = async::spawn_task(executor_, watch());
}

void TrayValueAge::reset_tray_heart_rate() {
  std::lock_guard lock(mutex_);
  forget_shown_value();
  indicator_.reset_tray_heart_rate();
}

// No value outlives the radio: an age would otherwise be written over the "off" tooltip.
void TrayValueAge::say_bluetooth_off(bool off) {
  std::lock_guard lock(mutex_);
  if (off) forget_shown_value();
  indicator_.say_bluetooth_off(off);
}

void TrayValueAge::forget_shown_value() {
  shown_.reset();
  if (watch_) watch_->stop();
  // The emptied handle is what lets the next update start a new watch.
  watch_.reset();
}

asio::awaitable<void> TrayValueAge::watch() {
  async::PeriodicTimer look(co_await asio::this_coro::executor, timings_.look_every);
  look.take();  // its first tick is due at once, when the value has only just come
  for (;;) {
    co_await look.tick();
    say_age_if_silent();
  }
}

void TrayValueAge::say_age_if_silent() {
  std::lock_guard lock(mutex_);
  // A look may have been waiting for the mutex while a reset cleared the value.
  if (!shown_) return;
  const auto silent_for = clock_() - shown_->arrived;
  // With the default timings, 4.9 s of silence changes nothing, while 5.2 s is shown as 5 because
  // the cast drops the fraction.
  if (silent_for < timings_.stale_after) return;
  indicator_.show_value_age(shown_->bpm,
                            std::chrono::duration_cast<std::chrono::seconds>(silent_for));
}

}  // namespace vantrel::displays
