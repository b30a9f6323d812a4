#include "platform/linux/bluez/bluez_call.hpp"

namespace vantrel::platform::bluez {

void send_without_reply(BusConnection& bus, const MethodName& name) {
  auto link = bus.link();
  if (!link) return;
  try {
    auto proxy = sdbus::createProxy((*link)->connection(), service_name, name.path);
    auto call = proxy->createMethodCall(name.interface, name.method);
    call.dontExpectReply();
    proxy->callMethod(call);
  } catch (const sdbus::Error&) {
    // Nobody waits for this call; a failure to send it changes nothing for anyone.
  }
}

}  // namespace vantrel::platform::bluez
