#pragma once

#include <cstdint>

namespace vantrel::ble {

// What the Bluetooth side asks of the tray indicator. Callable from any thread; never fails
// towards the caller.
class TrayHeartRate {
public:
  virtual ~TrayHeartRate() = default;
  // Shows a new value: title and tooltip every time, the drawn icon only when the value changed.
  virtual void update_tray_heart_rate(std::uint16_t bpm) = 0;
  // Back to the neutral state ("♥ --"), so that the next update draws the icon again.
  virtual void reset_tray_heart_rate() = 0;
  // The adapter's radio went off (or on again): while it is off the tray stays neutral and its
  // tooltip says Bluetooth is off; when it comes on, the tray is back to its neutral state.
  virtual void say_bluetooth_off(bool off) = 0;
};

}  // namespace vantrel::ble
