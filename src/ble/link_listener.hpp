#pragma once

#include <vector>

#include "core/records.hpp"

namespace vantrel::ble {

// Whatever else follows the live link beside the windows and the tray: the outputs, the
// session record. Told on the Bluetooth side's threads, in the order things happen; each call
// must return at once, so a slow receiver or disk never holds up the link.
class LinkListener {
public:
  virtual ~LinkListener() = default;
  virtual void measured(const HeartRateSample& sample, const HeartRateDetail& detail) = 0;
  virtual void status_changed(const ConnectionStatus& status) = 0;
  virtual void battery_read(const BatteryReading& reading) = 0;
  virtual void device_info_read(const DeviceInfo& info) = 0;
};

// The one place a new sample, status or reading fans out from: tells every listener added, in
// the order they were added. Listeners are added before the link starts and outlive it.
class LinkListeners final : public LinkListener {
public:
  void add(LinkListener& listener) { listeners_.push_back(&listener); }

  void measured(const HeartRateSample& sample, const HeartRateDetail& detail) override {
    for (auto* listener : listeners_) listener->measured(sample, detail);
  }
  void status_changed(const ConnectionStatus& status) override {
    for (auto* listener : listeners_) listener->status_changed(status);
  }
  void battery_read(const BatteryReading& reading) override {
    for (auto* listener : listeners_) listener->battery_read(reading);
  }
  void device_info_read(const DeviceInfo& info) override {
    for (auto* listener : listeners_) listener->device_info_read(info);
  }

private:
  std::vector<LinkListener*> listeners_;
};

// Nobody listening: what a link without outputs or records is told.
LinkListener& no_link_listeners();

}  // namespace vantrel::ble
