#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ble/tray_heart_rate.hpp"

namespace vantrel::testing {

// Keeps every tray call it is given, in order, as "update 72", "reset" or "bluetooth off"; safe from several
// threads. Doubles as the no-op tray of benchmarks when nobody reads it.
class RecordingTray : public ble::TrayHeartRate {
public:
  void update_tray_heart_rate(std::uint16_t bpm) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("update " + std::to_string(bpm));
  }

  void reset_tray_heart_rate() override {
    std::lock_guard lock(mutex_);
    calls_.push_back("reset");
  }

  void say_bluetooth_off(bool off) override {
    std::this_thread::sleep_for(bluetooth_word_delay);
    std::lock_guard lock(mutex_);
    calls_.push_back(off ? "bluetooth off" : "bluetooth on");
  }

  // How long the tray takes to change its words for the radio, as a busy desktop might.
  std::chrono::milliseconds bluetooth_word_delay{0};

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace vantrel::testing
