#include "platform/linux/tray/watcher_registration.hpp"

#include <sdbus-c++/Error.h>
#include <sdbus-c++/Message.h>

#include <exception>
#include <utility>

#include "platform/linux/tray/watcher_names.hpp"

namespace vantrel::platform::linux_tray {

WatcherRegistration::WatcherRegistration(sdbus::IConnection& connection,
                                         std::string item_service)
    : item_service_(std::move(item_service)),
      watcher_(sdbus::createProxy(connection, watcher_service, watcher_path)) {
  watcher_appeared_ = connection.addMatch(watcher_owner_rule, [this](sdbus::Message& message) {
    try {
      std::string name;
      std::string old_owner;
      std::string new_owner;
      message >> name >> old_owner >> new_owner;
      if (!new_owner.empty()) register_item();
    } catch (const std::exception&) {
      // A malformed announcement: the next one will do.
    }
  });
}

void WatcherRegistration::register_item() noexcept {
  try {
    // No watcher, or one that refuses: the item stays exported and waits for the next watcher.
    (void)watcher_->callMethodAsync("RegisterStatusNotifierItem")
        .onInterface(watcher_service)
        .withArguments(item_service_)
        .uponReplyInvoke([](const sdbus::Error*) {});
  } catch (const std::exception&) {
    // The connection is gone: nothing can reach a panel any more.
  }
}

}  // namespace vantrel::platform::linux_tray
