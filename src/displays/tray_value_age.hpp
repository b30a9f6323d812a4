#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "async/task.hpp"
#include "ble/tray_heart_rate.hpp"
#include "displays/tray_indicator.hpp"

namespace vantrel::displays {

struct ValueAgeTimings {
  // A value counts as stale once no sample has followed it for this long.
  std::chrono::steady_clock::duration stale_after = std::chrono::seconds(5);
  // How often the tray looks whether the sensor has fallen silent, and renews the age it shows.
  std::chrono::steady_clock::duration look_every = std::chrono::seconds(1);
};

// Stands between the link and the tray indicator: passes every value and reset on, and while a
// value is shown, looks now and then whether a newer one has come. A sensor that stalls while
// its link stays up leaves the tray's number as it was, so the tooltip says how old it is.
// Callable from any thread. The runtime's threads must have stopped before it goes.
class TrayValueAge final : public ble::TrayHeartRate {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  TrayValueAge(TrayIndicator& indicator, asio::any_io_executor executor,
               ValueAgeTimings timings = {}, Clock clock = std::chrono::steady_clock::now);
  ~TrayValueAge() override;

  TrayValueAge(const TrayValueAge&) = delete;
  TrayValueAge& operator=(const TrayValueAge&) = delete;

  void update_tray_heart_rate(std::uint16_t bpm) override;
  void reset_tray_heart_rate() override;
  void say_bluetooth_off(bool off) override;

private:
  struct ShownValue {
    std::uint16_t bpm;
    std::chrono::steady_clock::time_point arrived;
  };

  asio::awaitable<void> watch();
  // Forgets the value shown and stops looking at its age; the caller holds `mutex_`.
  void forget_shown_value();
  void say_age_if_silent();

  TrayIndicator& indicator_;
  const asio::any_io_executor executor_;
  const ValueAgeTimings timings_;
  const Clock clock_;

  // Held across the indicator's calls, so that an age is never written over a newer value.
  std::mutex mutex_;
  std::optional<ShownValue> shown_;
  std::optional<async::TaskHandle> watch_;
};

}  // namespace vantrel::displays
