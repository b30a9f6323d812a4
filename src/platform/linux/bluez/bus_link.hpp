#pragma once

// The central's one connection to the system bus. Every proxy uses it; it runs its own loop
// thread, and three match rules feed every BlueZ signal (and BlueZ's coming and going) into the
// signal hub. Opened on first use and again after it broke, so the central recovers when the bus
// or bluetoothd comes back; never again once shut down.

#include <atomic>
#include <memory>
#include <mutex>
#include <sdbus-c++/IConnection.h>
#include <thread>
#include <vector>

#include "core/result.hpp"

namespace vantrel::platform::bluez {

class SignalHub;

// A call waiting for its reply, which the link fails when it closes: its reply could no longer
// arrive, and its caller would wait for good.
class PendingCall {
public:
  virtual ~PendingCall() = default;
  virtual void abandon() noexcept = 0;
};

class BusLink {
public:
  // Throws sdbus::Error when the bus cannot be reached.
  explicit BusLink(SignalHub& hub);
  ~BusLink();
  BusLink(const BusLink&) = delete;
  BusLink& operator=(const BusLink&) = delete;

  sdbus::IConnection& connection() { return *connection_; }
  bool broken() const { return broken_.load(); }

  // Keeps the call to be failed should the link close before its reply. False when the link
  // has closed already: the call is not to be made.
  bool track(const std::shared_ptr<PendingCall>& call);

  // Stops the loop thread and waits for it, then fails every call still waiting. Nothing of this
  // link runs on its own afterwards. Safe to call again.
  void close() noexcept;

private:
  void run_loop() noexcept;

  SignalHub& hub_;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::vector<sdbus::Slot> matches_;
  std::atomic<bool> broken_{false};
  std::mutex calls_mutex_;
  std::vector<std::weak_ptr<PendingCall>> calls_;
  bool closed_ = false;
  std::thread loop_;
};

class BusConnection {
public:
  explicit BusConnection(SignalHub& hub) : hub_(hub) {}

  // The open link; opened now when there is none yet or the last one broke. None once shut down.
  Result<std::shared_ptr<BusLink>> link();

  // Closes the link for good (see BusLink::close); `link` opens none again.
  void shut_down() noexcept;

private:
  SignalHub& hub_;
  std::mutex mutex_;
  std::shared_ptr<BusLink> link_;
  bool shut_down_ = false;
};

}  // namespace vantrel::platform::bluez
