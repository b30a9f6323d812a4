#pragma once

#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IProxy.h>

#include <memory>
#include <string>

namespace vantrel::platform::linux_tray {

// Keeps the item known to the panel: registers it with org.kde.StatusNotifierWatcher now and
// again each time a watcher takes that name (a panel that starts or restarts). Without a watcher
// the attempt fails quietly and the next watcher to appear picks the item up.
//
// Calls are asynchronous: a watcher reads the item's properties while it registers it, and a
// blocking call on the loop thread that must answer those reads would stall both sides.
class WatcherRegistration {
public:
  WatcherRegistration(sdbus::IConnection& connection, std::string item_service);
  WatcherRegistration(const WatcherRegistration&) = delete;
  WatcherRegistration& operator=(const WatcherRegistration&) = delete;

  void register_item() noexcept;

private:
  const std::string item_service_;
  std::unique_ptr<sdbus::IProxy> watcher_;
  sdbus::Slot watcher_appeared_;
};

}  // namespace vantrel::platform::linux_tray
