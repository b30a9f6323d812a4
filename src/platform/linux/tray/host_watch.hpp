#pragma once

#include <sdbus-c++/IConnection.h>

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/linux/tray/status_notifier_watcher.hpp"

namespace vantrel::platform::linux_tray {

// Follows whether a panel shows tray items: a StatusNotifierWatcher on the session bus whose
// IsStatusNotifierHostRegistered is true. Asked again whenever a watcher takes or leaves its name
// and whenever it announces a host; a watcher that leaves takes its hosts with it.
//
// Answers arrive on the connection's loop thread; the listener hears each change there.
class HostWatch {
public:
  explicit HostWatch(sdbus::IConnection& connection);
  HostWatch(const HostWatch&) = delete;
  HostWatch& operator=(const HostWatch&) = delete;

  bool has_host() const noexcept { return has_host_; }
  bool answered() const noexcept { return answered_; }
  void on_change(std::function<void(bool has_host)> listener);
  // Asks the watcher now; the answer comes later, on the loop thread.
  void ask() noexcept;

private:
  // Keeps the latest answer and tells the listener of the first one and of each that differs
  // from the one before.
  void update_has_host(bool has_host);

  StatusNotifierWatcher watcher_;
  sdbus::Slot watcher_moved_;
  std::atomic<bool> has_host_{false};
  std::atomic<bool> answered_{false};
  std::mutex listener_mutex_;
  std::function<void(bool)> listener_;
};

}  // namespace vantrel::platform::linux_tray
