#pragma once

// org.freedesktop.DBus.Properties reads of BlueZ objects.

#include <asio/awaitable.hpp>
#include <string>

#include "platform/linux/bluez/bluez_call.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

template <typename T>
asio::awaitable<Outcome<T>> get_property(BusConnection& bus, const std::string& path,
                                         const char* interface, const char* name) {
  const std::string interface_name = interface;
  const std::string property_name = name;
  co_return co_await call_method<T>(
      bus, {path, properties_interface, "Get"},
      [&](sdbus::MethodCall& call) { call << interface_name << property_name; },
      [](sdbus::MethodReply& reply) {
        sdbus::Variant value;
        reply >> value;
        if (!value.containsValueOfType<T>()) throw std::invalid_argument("unexpected type");
        return value.get<T>();
      });
}

template <typename T>
asio::awaitable<Outcome<T>> get_all_properties(BusConnection& bus, const std::string& path,
                                               const char* interface,
                                               std::function<T(const PropertyMap&)> read) {
  const std::string interface_name = interface;
  co_return co_await call_method<T>(
      bus, {path, properties_interface, "GetAll"},
      [&](sdbus::MethodCall& call) { call << interface_name; },
      [read = std::move(read)](sdbus::MethodReply& reply) {
        PropertyMap properties;
        reply >> properties;
        return read(properties);
      });
}

}  // namespace vantrel::platform::bluez
