#pragma once

#include <sdbus-c++/IConnection.h>
#include <sdbus-c++/IProxy.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vantrel::platform::linux_tray {

// The desktop's org.kde.StatusNotifierWatcher as one of our connections reaches it: whether a
// panel shows tray items, the registration of an item, and the watcher's coming and going (a
// panel that starts, restarts or ends). Nothing here fails loudly: without a watcher there is
// nobody to tell, and the next watcher to take the name is heard of.
class StatusNotifierWatcher {
public:
  explicit StatusNotifierWatcher(sdbus::IConnection& connection);
  StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
  StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

  // Whether a panel shows tray items now (IsStatusNotifierHostRegistered), waiting at most
  // `limit`. No watcher, no answer in time and an answer that is not a flag all mean no.
  bool host_registered(std::chrono::milliseconds limit) noexcept;
  // The same question without waiting: `answer` hears it on the connection's loop thread, or at
  // once with no when the question cannot be sent.
  void ask_host_registered(std::function<void(bool registered)> answer) noexcept;

  // Asks the watcher to show the item that owns `item_service`, without waiting: a watcher reads
  // the item's properties while it registers it, and a blocking call on the loop thread that must
  // answer those reads would stall both sides.
  void register_item(const std::string& item_service) noexcept;

  // Hears, on the loop thread, each announcement that a host registered (and, from KDE's
  // watcher, unregistered). Set once, before the first call.
  void on_host_announcement(std::function<void()> heard);
  // Hears, on the loop thread, each time a watcher takes the name (true) or leaves it (false), for
  // as long as the returned slot is kept.
  [[nodiscard]] sdbus::Slot on_owner_change(std::function<void(bool watcher_present)> heard);

private:
  sdbus::IConnection& connection_;
  std::unique_ptr<sdbus::IProxy> proxy_;
};

}  // namespace vantrel::platform::linux_tray
