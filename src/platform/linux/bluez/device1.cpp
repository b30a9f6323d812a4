/*
 * Turns property reads and link commands of a BlueZ device into D-Bus calls on its object path.
 * The awaitables start suspended and use this object's bus and path, so the Device1 must live
 * until they finish.
 */
#include "platform/linux/bluez/device1.hpp"

#include "platform/linux/bluez/bus_properties.hpp"

namespace vantrel::platform::bluez {

asio::awaitable<Outcome<bool>> Device1::connected() {
  co_return co_await get_property<bool>(bus_, path_, device_interface, "Connected");
}

asio::awaitable<Outcome<bool>> Device1::services_resolved() {
  co_return co_await get_property<bool>(bus_, path_, device_interface, "ServicesResolved");
}

asio::awaitable<Outcome<std::string>> Device1::address() {
  co_return co_await get_property<std::string>(bus_, path_, device_interface, "Address");
}

asio::awaitable<Outcome<Done>> Device1::connect() { co_return co_await call("Connect"); }

asio::awaitable<Outcome<Done>> Device1::disconnect() { co_return co_await call("Disconnect"); }

void Device1::abort_connect() {
  send_without_reply(bus_, {path_, device_interface, "Disconnect"});
}

// The pointer is kept until the coroutine runs, so callers must pass text that lives that long,
// such as the literals above.
asio::awaitable<Outcome<Done>> Device1::call(const char* method) {
  const MethodName name{path_, device_interface, method};
  co_return co_await call_method<Done>(bus_, name, no_arguments, no_reply_value);
}

}  // namespace vantrel::platform::bluez
