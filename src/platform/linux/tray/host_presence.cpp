#include "platform/linux/tray/host_presence.hpp"

#include <sdbus-c++/IConnection.h>

#include <chrono>
#include <exception>

#include "platform/linux/tray/status_notifier_watcher.hpp"

namespace vantrel::platform::linux_tray {
namespace {

// Asked once while the application starts: a panel that hangs must not hold the start up for
// the bus's own 25 seconds.
constexpr auto answer_limit = std::chrono::seconds(2);

}  // namespace

bool status_notifier_host_present() noexcept {
  try {
    const auto bus = sdbus::createSessionBusConnection();
    return StatusNotifierWatcher{*bus}.host_registered(answer_limit);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vantrel::platform::linux_tray
