#pragma once

#include <sdbus-c++/IConnection.h>

#include <string>

#include "platform/linux/tray/status_notifier_watcher.hpp"

namespace vantrel::platform::linux_tray {

// Keeps the item known to the panel: registers it with org.kde.StatusNotifierWatcher now and
// again each time a watcher takes that name (a panel that starts or restarts). Without a watcher
// the attempt fails quietly and the next watcher to appear picks the item up.
class WatcherRegistration {
public:
  WatcherRegistration(sdbus::IConnection& connection, std::string item_service);
  WatcherRegistration(const WatcherRegistration&) = delete;
  WatcherRegistration& operator=(const WatcherRegistration&) = delete;

  void register_item() noexcept;

private:
  const std::string item_service_;
  StatusNotifierWatcher watcher_;
  sdbus::Slot watcher_appeared_;
};

}  // namespace vantrel::platform::linux_tray
