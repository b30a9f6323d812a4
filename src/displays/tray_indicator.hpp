#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "ble/tray_heart_rate.hpp"
#include "core/event_sink.hpp"
#include "core/result.hpp"
#include "shell/image.hpp"
#include "shell/shell.hpp"

namespace vantrel::displays {

// The tray icon as a heart-rate display: title, tooltip and a drawn image follow the live value.
// Updates come from Bluetooth tasks on any thread; the tray is looked up on every call, so a
// missing tray icon simply makes them do nothing.
class TrayIndicator final : public ble::TrayHeartRate {
public:
  // default_icon: the application's default window icon, shown again on every reset.
  TrayIndicator(shell::Shell& shell, EventSink& events,
                std::optional<shell::RgbaImage> default_icon);

  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  void update_tray_heart_rate(std::uint16_t bpm) override;
  void reset_tray_heart_rate() override;
  void say_bluetooth_off(bool off) override;
  // Keeps the value shown and says in the tooltip how long ago it came.
  void show_value_age(std::uint16_t bpm, std::chrono::seconds age);

  // Shows or hides the tray icon and announces it; the result is the visibility now in force.
  Result<bool> set_tray_heart_rate_visible(bool visible);
  // Whether the tray icon is shown now; without a tray icon it is not.
  bool is_tray_heart_rate_visible() const;
  // Whether a panel of the desktop shows tray icons now; without a tray icon none does.
  bool has_tray_host() const;
  // Whether the desktop has answered has_tray_host() yet; without a tray icon that is the answer.
  bool knows_tray_host() const;
  // Runs `then` once the desktop has answered, on the thread the answer comes on (at once when
  // it already has). One waits at a time: a later call replaces an earlier one. Needs
  // announce_tray_host_changes().
  void when_tray_host_known(std::function<void()> then);
  // From now on every window hears "tray://host" with the new answer of has_tray_host() each
  // time a panel appears or goes. Needs the tray icon; without one nothing can change.
  void announce_tray_host_changes();

private:
  shell::TrayIcon* find_tray() const;
  // The waiter for the desktop's answer, taken so that it runs once; a no-op when none waits.
  std::function<void()> take_host_answer_waiter();

  shell::Shell& shell_;
  EventSink& events_;
  const std::optional<shell::RgbaImage> default_icon_;

  // Held from the comparison through drawing and setting the image, so two updates never
  // interleave their images; title and tooltip are set outside it.
  std::mutex last_rendered_mutex_;
  std::optional<std::uint16_t> last_rendered_bpm_;
  std::atomic<bool> bluetooth_off_{false};

  std::mutex host_answer_mutex_;
  std::function<void()> on_host_answer_;
};

}  // namespace vantrel::displays
