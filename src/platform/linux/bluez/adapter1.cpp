/*
 * Wraps one adapter object's D-Bus methods and properties as coroutines over the shared call
 * helper, each naming the object path, interface and member. Two static readers take the radio's
 * state out of a property map without any call, so they serve both a full read and a change
 * signal.
 */
#include "platform/linux/bluez/adapter1.hpp"

#include <vector>

#include "platform/linux/bluez/bus_properties.hpp"

namespace vantrel::platform::bluez {

asio::awaitable<Outcome<Done>> Adapter1::set_discovery_filter(const ble::ScanFilter& filter) {
  PropertyMap arguments{{"Transport", sdbus::Variant(std::string("le"))}};
  // Without services the UUIDs key is left out altogether, so only the transport restricts the
  // discovery.
  if (!filter.services.empty()) {
    std::vector<std::string> uuids;
    for (const auto& uuid : filter.services) uuids.push_back(uuid.to_string());
    arguments.emplace("UUIDs", sdbus::Variant(uuids));
  }
  const MethodName method{path_, adapter_interface, "SetDiscoveryFilter"};
  // Holding `arguments` by reference works because this coroutine's frame keeps it alive until the
  // awaited call is over.
  const ArgumentWriter write = [&arguments](sdbus::MethodCall& call) { call << arguments; };
  co_return co_await call_method<Done>(bus_, method, write, no_reply_value);
}

asio::awaitable<Outcome<Done>> Adapter1::start_discovery() {
  co_return co_await call("StartDiscovery");
}

asio::awaitable<Outcome<Done>> Adapter1::stop_discovery() {
  co_return co_await call("StopDiscovery");
}

asio::awaitable<Outcome<std::string>> Adapter1::address() {
  co_return co_await get_property<std::string>(bus_, path_, adapter_interface, "Address");
}

std::optional<bool> Adapter1::powered_change(const PropertyMap& changed) {
  return property<bool>(changed, "Powered");
}

asio::awaitable<Outcome<Done>> Adapter1::set_powered(bool on) {
  const MethodName method{path_, properties_interface, "Set"};
  const ArgumentWriter write = [on](sdbus::MethodCall& call) {
    // Set takes the interface name, the property name and the value wrapped in a variant, in this
    // order.
    call << std::string(adapter_interface) << std::string("Powered") << sdbus::Variant(on);
  };
  co_return co_await call_method<Done>(bus_, method, write, no_reply_value);
}

std::optional<ble::AdapterPower> Adapter1::power_in(const PropertyMap& properties) {
  // "off-enabling" is still off and "on-disabling" still on: the next change says where it went.
  if (const auto state = property<std::string>(properties, "PowerState")) {
    // Tested by itself because the next line would report "off-blocked" as plain off, hiding that
    // the radio is blocked.
    if (*state == "off-blocked") return ble::AdapterPower::blocked;
    return state->starts_with("on") ? ble::AdapterPower::on : ble::AdapterPower::off;
  }
  if (const auto powered = powered_change(properties)) {
    return *powered ? ble::AdapterPower::on : ble::AdapterPower::off;
  }
  // Neither property is present, as in a change that concerns something else: the caller learns
  // nothing new about the power, which is not the same as off.
  return std::nullopt;
}

// The name is kept as a bare pointer, so it must outlive the call; both callers pass literals.
asio::awaitable<Outcome<Done>> Adapter1::call(const char* method) {
  const MethodName name{path_, adapter_interface, method};
  co_return co_await call_method<Done>(bus_, name, no_arguments, no_reply_value);
}

}  // namespace vantrel::platform::bluez
