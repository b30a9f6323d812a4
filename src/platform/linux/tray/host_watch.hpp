#pragma once

#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IProxy.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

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
  void on_change(std::function<void(bool has_host)> listener);
  // Asks the watcher now; the answer comes later, on the loop thread.
  void ask() noexcept;

private:
  void settle(bool has_host);

  std::unique_ptr<sdbus::IProxy> watcher_;
  sdbus::Slot watcher_moved_;
  std::atomic<bool> has_host_{false};
  std::mutex listener_mutex_;
  std::function<void(bool)> listener_;
};

}  // namespace vantrel::platform::linux_tray
