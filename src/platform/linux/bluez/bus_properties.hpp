/*
 * Reads one D-Bus property as a typed value by calling Get through call_method, with one callback
 * writing the interface and property name and another unwrapping the variant in the reply.
 */
#pragma once

// org.freedesktop.DBus.Properties reads of BlueZ objects.

#include <asio/awaitable.hpp>
#include <stdexcept>
#include <string>

#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

template <typename T>
asio::awaitable<Outcome<T>> get_property(BusConnection& bus, const std::string& path,
                                         const char* interface, const char* name) {
  const MethodName method{path, properties_interface, "Get"};
  const ArgumentWriter write = [interface, name](sdbus::MethodCall& call) {
    call << std::string(interface) << std::string(name);
  };
  const ReplyReader<T> read = [](sdbus::MethodReply& reply) {
    sdbus::Variant value;
    reply >> value;
    // Checked before get<T>(), so a property of another type ends the reader with an exception
    // instead of yielding a value.
    if (!value.containsValueOfType<T>()) throw std::invalid_argument("unexpected type");
    return value.get<T>();
  };
  co_return co_await call_method<T>(bus, method, write, read);
}

}  // namespace vantrel::platform::bluez
