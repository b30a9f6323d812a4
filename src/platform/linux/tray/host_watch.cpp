/*
 * Host announcements and a watcher taking its name both lead to a fresh question, while a watcher
 * leaving counts as "no host" at once; all three end in update_has_host, which filters out
 * repeats.
 */
#include "platform/linux/tray/host_watch.hpp"

#include <utility>

namespace vantrel::platform::linux_tray {

HostWatch::HostWatch(sdbus::IConnection& connection) : watcher_(connection) {
  watcher_.on_host_announcement([this] { ask(); });
  watcher_moved_ = watcher_.on_owner_change([this](bool watcher_present) {
    if (watcher_present) {
      ask();
    } else {
      update_has_host(false);
    }
  });
}

void HostWatch::on_change(std::function<void(bool has_host)> listener) {
  // The listener is called under this same lock, so it must not call on_change itself.
  std::lock_guard lock(listener_mutex_);
  listener_ = std::move(listener);
}

void HostWatch::ask() noexcept {
  watcher_.ask_host_registered([this](bool registered) { update_has_host(registered); });
}

void HostWatch::update_has_host(bool has_host) {
  // has_host_ starts as false, so a first answer of false looks like no change; this flag lets it
  // through to the listener.
  const bool first = !answered_.exchange(true);
  if (has_host_.exchange(has_host) == has_host && !first) return;
  std::lock_guard lock(listener_mutex_);
  if (listener_) listener_(has_host);
}

}  // namespace vantrel::platform::linux_tray
