/*
 * Turns each link callback into one line of text, so a test can compare a whole run of events with
 * a list of strings. The overrides build their line before keep takes the mutex and appends it.
 * Reading copies the list under the same mutex, so a snapshot stays as it was while other threads
 * go on reporting.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ble/link_listener.hpp"
#include "core/json.hpp"

namespace vantrel::testing {

// Keeps every call as "<what> <record as JSON>", in order; safe from several threads.
class RecordingLinkListener : public ble::LinkListener {
public:
  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override {
    keep("measured " + compact(to_json(sample)) + " " + compact(to_json(detail)));
  }
  void status_changed(const ConnectionStatus& status) override {
    keep("status " + compact(to_json(status)));
  }
  void battery_read(const BatteryReading& reading) override {
    keep("battery " + compact(to_json(reading)));
  }
  void device_info_read(const DeviceInfo& info) override { keep("info " + compact(to_json(info))); }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

private:
  void keep(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace vantrel::testing
