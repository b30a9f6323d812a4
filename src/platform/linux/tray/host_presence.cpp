#include "platform/linux/tray/host_presence.hpp"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <exception>

#include "platform/linux/tray/watcher_names.hpp"

namespace vantrel::platform::linux_tray {
namespace {

// Asked once while the application starts: a panel that hangs must not hold the start up for
// the bus's own 25 seconds.
constexpr auto answer_limit = std::chrono::seconds(2);

}  // namespace

bool status_notifier_host_present() noexcept {
  try {
    auto watcher =
        sdbus::createProxy(sdbus::createSessionBusConnection(), watcher_service, watcher_path);
    sdbus::Variant registered;
    watcher->callMethod("Get")
        .onInterface(properties_interface)
        .withTimeout(answer_limit)
        .withArguments(watcher_service, "IsStatusNotifierHostRegistered")
        .storeResultsTo(registered);
    return registered.containsValueOfType<bool>() && registered.get<bool>();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vantrel::platform::linux_tray
