/*
 * Registers one tray item when called, and again from the owner-change callback for as long as its
 * slot is kept.
 */
#include "platform/linux/tray/watcher_registration.hpp"

#include <utility>

namespace vantrel::platform::linux_tray {

WatcherRegistration::WatcherRegistration(sdbus::IConnection& connection,
                                         std::string item_service)
    : item_service_(std::move(item_service)), watcher_(connection) {
  // Subscribed last: the callback uses both other members, so they must exist first.
  watcher_appeared_ = watcher_.on_owner_change([this](bool watcher_present) {
    if (watcher_present) register_item();
  });
}

void WatcherRegistration::register_item() noexcept { watcher_.register_item(item_service_); }

}  // namespace vantrel::platform::linux_tray
