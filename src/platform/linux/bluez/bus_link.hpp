#pragma once

// The central's one connection to the system bus. Every proxy uses it; it runs its own loop
// thread, and three match rules feed every BlueZ signal (and BlueZ's coming and going) into the
// signal hub. Opened on first use and again after it broke, so the central recovers when the bus
// or bluetoothd comes back.

#include <atomic>
#include <memory>
#include <mutex>
#include <sdbus-c++/IConnection.h>
#include <thread>
#include <vector>

#include "core/result.hpp"

namespace vantrel::platform::bluez {

class SignalHub;

class BusLink {
public:
  // Throws sdbus::Error when the bus cannot be reached.
  explicit BusLink(SignalHub& hub);
  ~BusLink();
  BusLink(const BusLink&) = delete;
  BusLink& operator=(const BusLink&) = delete;

  sdbus::IConnection& connection() { return *connection_; }
  bool broken() const { return broken_.load(); }

private:
  void run_loop() noexcept;

  SignalHub& hub_;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::vector<sdbus::Slot> matches_;
  std::atomic<bool> broken_{false};
  std::thread loop_;
};

class BusConnection {
public:
  explicit BusConnection(SignalHub& hub) : hub_(hub) {}

  // The open link; opened now when there is none yet or the last one broke.
  Result<std::shared_ptr<BusLink>> link();

private:
  SignalHub& hub_;
  std::mutex mutex_;
  std::shared_ptr<BusLink> link_;
};

}  // namespace vantrel::platform::bluez
