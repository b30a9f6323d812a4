/*
 * Talks to the StatusNotifierWatcher through one proxy: asks whether it has a host, registers an
 * item and listens for its signals. The host question exists in a blocking form and one answered
 * by callback, both built on the same query and the same reading of the reply. Failures in asking
 * are reported as "no host" instead of being thrown. Changes of the watcher's owner come from the
 * bus itself, through a match on the connection, as a watcher that has gone cannot announce it.
 */
#include "platform/linux/tray/status_notifier_watcher.hpp"

#include <sdbus-c++/Error.h>
#include <sdbus-c++/Message.h>
#include <sdbus-c++/Types.h>

#include <exception>
#include <utility>

namespace vantrel::platform::linux_tray {
namespace {

constexpr const char* watcher_service = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
// The bus's word when the watcher's name changes owner.
constexpr const char* watcher_owner_rule =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.kde.StatusNotifierWatcher'";

// The property is read with a plain Get call so that both forms of the question can send the same
// message, one with a time limit and one with a callback.
sdbus::MethodCall host_registered_query(sdbus::IProxy& watcher) {
  auto query = watcher.createMethodCall(properties_interface, "Get");
  query << std::string{watcher_service} << std::string{"IsStatusNotifierHostRegistered"};
  return query;
}

bool reads_as_registered(sdbus::MethodReply& reply) noexcept {
  try {
    sdbus::Variant registered;
    reply >> registered;
    // The type is tested first because get would throw on a variant holding something else; a
    // reply of the wrong type counts as no host.
    return registered.containsValueOfType<bool>() && registered.get<bool>();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher(sdbus::IConnection& connection)
    : connection_(connection),
      proxy_(sdbus::createProxy(connection, watcher_service, watcher_path)) {}

// Blocks the calling thread for up to the limit. Running out of time throws like any other failed
// call and so gives false.
bool StatusNotifierWatcher::host_registered(std::chrono::milliseconds limit) noexcept {
  try {
    auto reply = proxy_->callMethod(host_registered_query(*proxy_), limit);
    return reads_as_registered(reply);
  } catch (const std::exception&) {
    return false;
  }
}

// The answer normally comes from the connection's loop, but when the call cannot even be sent it
// comes at once, on the calling thread, before this returns. Callers must not hold a lock that
// answer needs.
void StatusNotifierWatcher::ask_host_registered(
    std::function<void(bool registered)> answer) noexcept {
  try {
    proxy_->callMethod(host_registered_query(*proxy_),
                       [answer](sdbus::MethodReply& reply, const sdbus::Error* error) {
                         // The error is checked first: only a reply without one is read for a
                         // value.
                         answer(error == nullptr && reads_as_registered(reply));
                       });
  } catch (const std::exception&) {
    answer(false);
  }
}

void StatusNotifierWatcher::register_item(const std::string& item_service) noexcept {
  try {
    // A watcher that refuses leaves the item exported, waiting for the next watcher.
    (void)proxy_->callMethodAsync("RegisterStatusNotifierItem")
        .onInterface(watcher_service)
        .withArguments(item_service)
        .uponReplyInvoke([](const sdbus::Error*) {});
  } catch (const std::exception&) {
    // The connection is gone: nothing can reach a panel any more.
  }
}

// Call this once, since it also finishes the proxy's registration. heard is not told which of the
// two signals came, so it has to ask for the current state.
void StatusNotifierWatcher::on_host_announcement(std::function<void()> heard) {
  for (const char* announcement :
       {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
    proxy_->uponSignal(announcement).onInterface(watcher_service).call([heard] { heard(); });
  }
  // Signal handlers take effect only from here on, so both must be in place before it.
  proxy_->finishRegistration();
}

// The caller has to keep the returned slot: releasing it removes the match and heard is not called
// again.
sdbus::Slot StatusNotifierWatcher::on_owner_change(
    std::function<void(bool watcher_present)> heard) {
  return connection_.addMatch(watcher_owner_rule, [heard](sdbus::Message& message) {
    try {
      std::string name;
      std::string old_owner;
      std::string new_owner;
      message >> name >> old_owner >> new_owner;
      // An empty new owner means the name was given up. A handover from one watcher straight to
      // another has both owners filled in and counts as present, so the new one gets asked too.
      heard(!new_owner.empty());
    } catch (const std::exception&) {
      // A malformed announcement: the next one will do.
    }
  });
}

}  // namespace vantrel::platform::linux_tray
