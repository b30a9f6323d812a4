#pragma once

// What BlueZ's (and the bus's) error replies mean to the central, in one table.

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vantrel::platform::bluez {

enum class ErrorKind {
  failed,
  in_progress,          // the same request of ours is already running
  not_ready,            // the adapter is powered off
  blocked,              // the adapter's radio is held off by the system's switch (rfkill)
  not_permitted,
  not_supported,
  not_authorized,
  invalid_arguments,
  not_connected,
  already_connected,
  does_not_exist,
  no_discovery_started,  // StopDiscovery from a client that is not discovering
  already_notifying,     // StartNotify from a client whose session is already on
  bluetoothd_absent,     // nobody owns org.bluez on the system bus
  object_gone,           // the adapter, device or characteristic object is no longer there
  no_reply,              // bluetoothd did not answer in time, or the bus connection ended
  bus_unavailable,       // the system bus itself cannot be reached
  other,
  // Failures the central finds itself, with no D-Bus error behind them.
  cancelled,             // the caller stopped waiting
  link_down,             // the link went down while waiting on it
  bluez_left,            // BlueZ left the bus while waiting on it
  characteristic_gone,   // the characteristic is no longer among the peripheral's services
  device_unknown,        // BlueZ does not list the device (any more)
  adapter_unknown,       // BlueZ does not list the adapter (any more)
  unreadable_reply,      // a reply or property of an unexpected type
  shut_down,             // the central has shut down for good
};

struct BluezError {
  ErrorKind kind = ErrorKind::other;
  std::string name;
  std::string message;
};

// Looks the error up by its D-Bus name (and, for BlueZ's generic Failed, its message).
BluezError classify_error(std::string name, std::string message);

// The readable description the core shows after its own words: the error's name and message
// as BlueZ (or the bus) gave them.
std::string describe(const BluezError& error);

// One of the central's own failures, with its fixed description.
BluezError own_error(ErrorKind kind);

inline Error to_error(const BluezError& error) { return Error{describe(error)}; }

}  // namespace vantrel::platform::bluez
