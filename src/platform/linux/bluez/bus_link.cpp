#include "platform/linux/bluez/bus_link.hpp"

#include <sdbus-c++/Error.h>
#include <sdbus-c++/Message.h>

#include "platform/linux/bluez/bluez_error.hpp"
#include "platform/linux/bluez/signal_hub.hpp"

namespace vantrel::platform::bluez {
namespace {

// sender='org.bluez' is matched against the name's owner at the time of each signal, so these
// rules keep working when bluetoothd restarts under a new unique name.
constexpr const char* object_manager_rule =
    "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.ObjectManager'";
constexpr const char* properties_rule =
    "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',"
    "member='PropertiesChanged'";
constexpr const char* owner_rule =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.bluez'";

}  // namespace

BusLink::BusLink(SignalHub& hub) : hub_(hub), connection_(sdbus::createSystemBusConnection()) {
  // The rules go in before the loop runs: no synchronous AddMatch races the loop for replies.
  matches_.push_back(connection_->addMatch(object_manager_rule, [this](sdbus::Message& signal) {
    if (signal.getMemberName() == std::string_view("InterfacesAdded")) {
      hub_.interfaces_added(signal);
    } else if (signal.getMemberName() == std::string_view("InterfacesRemoved")) {
      hub_.interfaces_removed(signal);
    }
  }));
  matches_.push_back(connection_->addMatch(
      properties_rule, [this](sdbus::Message& signal) { hub_.properties_changed(signal); }));
  matches_.push_back(connection_->addMatch(
      owner_rule, [this](sdbus::Message& signal) { hub_.owner_changed(signal); }));
  loop_ = std::thread([this] { run_loop(); });
}

BusLink::~BusLink() { close(); }

bool BusLink::track(const std::shared_ptr<PendingCall>& call) {
  std::lock_guard lock(calls_mutex_);
  if (closed_) return false;
  std::erase_if(calls_, [](const auto& known) { return known.expired(); });
  calls_.push_back(call);
  return true;
}

void BusLink::close() noexcept {
  if (loop_.joinable()) {
    try {
      connection_->leaveEventLoop();
    } catch (const sdbus::Error&) {
      // The loop has ended already (the bus broke); joining is all that is left.
    }
    loop_.join();
  }
  std::vector<std::weak_ptr<PendingCall>> calls;
  {
    std::lock_guard lock(calls_mutex_);
    closed_ = true;
    calls.swap(calls_);
  }
  for (const auto& known : calls) {
    if (const auto call = known.lock()) call->abandon();
  }
}

// Our own thread rather than enterEventLoopAsync: a broken bus makes the loop throw, which must
// end this link, not the process.
void BusLink::run_loop() noexcept {
  try {
    connection_->enterEventLoop();
  } catch (...) {
    broken_ = true;
    hub_.bus_lost();
  }
}

Result<std::shared_ptr<BusLink>> BusConnection::link() {
  std::lock_guard lock(mutex_);
  if (shut_down_) return to_error(own_error(ErrorKind::shut_down));
  if (link_ && !link_->broken()) return link_;
  link_.reset();
  try {
    link_ = std::make_shared<BusLink>(hub_);
  } catch (const sdbus::Error& error) {
    return to_error(classify_error(error.getName(), error.getMessage()));
  }
  return link_;
}

void BusConnection::shut_down() noexcept {
  std::shared_ptr<BusLink> link;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    link = std::move(link_);
  }
  if (link) link->close();
}

}  // namespace vantrel::platform::bluez
