#include "platform/linux/tray/host_watch.hpp"

#include <sdbus-c++/Error.h>
#include <sdbus-c++/Message.h>
#include <sdbus-c++/Types.h>

#include <exception>
#include <string>
#include <utility>

#include "platform/linux/tray/watcher_names.hpp"

namespace vantrel::platform::linux_tray {

HostWatch::HostWatch(sdbus::IConnection& connection)
    : watcher_(sdbus::createProxy(connection, watcher_service, watcher_path)) {
  // Panels announce a host that registers; KDE's watcher also announces one that leaves.
  for (const char* announcement :
       {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
    watcher_->uponSignal(announcement).onInterface(watcher_service).call([this] { ask(); });
  }
  watcher_->finishRegistration();
  watcher_moved_ = connection.addMatch(watcher_owner_rule, [this](sdbus::Message& message) {
    try {
      std::string name;
      std::string old_owner;
      std::string new_owner;
      message >> name >> old_owner >> new_owner;
      if (new_owner.empty()) {
        settle(false);
      } else {
        ask();
      }
    } catch (const std::exception&) {
      // A malformed announcement: the next one will do.
    }
  });
}

void HostWatch::on_change(std::function<void(bool has_host)> listener) {
  std::lock_guard lock(listener_mutex_);
  listener_ = std::move(listener);
}

void HostWatch::ask() noexcept {
  try {
    (void)watcher_->callMethodAsync("Get")
        .onInterface(properties_interface)
        .withArguments(watcher_service, "IsStatusNotifierHostRegistered")
        .uponReplyInvoke([this](const sdbus::Error* error, sdbus::Variant registered) {
          // No watcher, or one that cannot say: nothing shows the item.
          settle(error == nullptr && registered.containsValueOfType<bool>() &&
                 registered.get<bool>());
        });
  } catch (const std::exception&) {
    settle(false);
  }
}

void HostWatch::settle(bool has_host) {
  if (has_host_.exchange(has_host) == has_host) return;
  std::lock_guard lock(listener_mutex_);
  if (listener_) listener_(has_host);
}

}  // namespace vantrel::platform::linux_tray
