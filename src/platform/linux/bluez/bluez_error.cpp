/*
 * Gives D-Bus error replies a meaning the central can branch on, and turns them back into text for
 * display. Replies enter through classify_error, which keeps their name and message beside the
 * kind; failures without a reply come from own_error, which leaves the name empty. Both yield a
 * BluezError, and describe relies on that empty name to choose its wording. The functions share
 * only constant tables.
 */
#include "platform/linux/bluez/bluez_error.hpp"

#include <array>
#include <utility>

namespace vantrel::platform::bluez {
namespace {

// One rule for classify_error. Rows are tried from the top and the first match wins, so a row with
// a specific message must stand above the any-message row of the same name.
struct ErrorRow {
  std::string_view name;
  std::string_view message;  // empty: any message
  ErrorKind kind;
};

// BlueZ's own errors first; its generic Failed carries the meaning in the message. Then the
// bus's answers, which is what a client sees when bluetoothd is not there at all.
constexpr std::array error_table{
    ErrorRow{"org.bluez.Error.Failed", "No discovery started", ErrorKind::no_discovery_started},
    ErrorRow{"org.bluez.Error.Failed", "Already notifying", ErrorKind::already_notifying},
    // BlueZ before its Blocked error said so in a generic failure.
    ErrorRow{"org.bluez.Error.Failed", "Blocked through rfkill", ErrorKind::blocked},
    ErrorRow{"org.bluez.Error.Failed", "", ErrorKind::failed},
    ErrorRow{"org.bluez.Error.Blocked", "", ErrorKind::blocked},
    ErrorRow{"org.bluez.Error.InProgress", "", ErrorKind::in_progress},
    ErrorRow{"org.bluez.Error.NotReady", "", ErrorKind::not_ready},
    ErrorRow{"org.bluez.Error.NotPermitted", "", ErrorKind::not_permitted},
    ErrorRow{"org.bluez.Error.NotSupported", "", ErrorKind::not_supported},
    ErrorRow{"org.bluez.Error.NotAuthorized", "", ErrorKind::not_authorized},
    ErrorRow{"org.bluez.Error.InvalidArguments", "", ErrorKind::invalid_arguments},
    ErrorRow{"org.bluez.Error.NotConnected", "", ErrorKind::not_connected},
    ErrorRow{"org.bluez.Error.AlreadyConnected", "", ErrorKind::already_connected},
    ErrorRow{"org.bluez.Error.DoesNotExist", "", ErrorKind::does_not_exist},
    ErrorRow{"org.freedesktop.DBus.Error.ServiceUnknown", "", ErrorKind::bluetoothd_absent},
    ErrorRow{"org.freedesktop.DBus.Error.NameHasNoOwner", "", ErrorKind::bluetoothd_absent},
    ErrorRow{"org.freedesktop.DBus.Error.UnknownObject", "", ErrorKind::object_gone},
    // libdbus-based services answer this for a path they do not export (any longer).
    ErrorRow{"org.freedesktop.DBus.Error.UnknownMethod", "", ErrorKind::object_gone},
    ErrorRow{"org.freedesktop.DBus.Error.UnknownInterface", "", ErrorKind::object_gone},
    ErrorRow{"org.freedesktop.DBus.Error.NoReply", "", ErrorKind::no_reply},
    ErrorRow{"org.freedesktop.DBus.Error.Timeout", "", ErrorKind::no_reply},
    ErrorRow{"org.freedesktop.DBus.Error.TimedOut", "", ErrorKind::no_reply},
    ErrorRow{"org.freedesktop.DBus.Error.Disconnected", "", ErrorKind::no_reply},
    ErrorRow{"org.freedesktop.DBus.Error.FileNotFound", "", ErrorKind::bus_unavailable},
    ErrorRow{"org.freedesktop.DBus.Error.NoServer", "", ErrorKind::bus_unavailable},
    ErrorRow{"System.Error.ECONNREFUSED", "", ErrorKind::bus_unavailable},
    ErrorRow{"org.freedesktop.DBus.Error.AccessDenied", "", ErrorKind::not_permitted},
};

// The message is all a user gets to read for such a failure, as there is no D-Bus name to show
// with it.
struct OwnErrorRow {
  ErrorKind kind;
  std::string_view message;
};

// Covers the kinds the central raises itself. A new kind passed to own_error needs a row here, or
// its text is just "failed".
constexpr std::array own_error_table{
    OwnErrorRow{ErrorKind::cancelled, "cancelled"},
    OwnErrorRow{ErrorKind::link_down, "the link went down"},
    OwnErrorRow{ErrorKind::bluez_left, "BlueZ left the system bus"},
    OwnErrorRow{ErrorKind::characteristic_gone,
                "the characteristic is no longer among the peripheral's services"},
    OwnErrorRow{ErrorKind::device_unknown, "BlueZ does not list the device"},
    OwnErrorRow{ErrorKind::adapter_unknown, "BlueZ does not list the adapter"},
    OwnErrorRow{ErrorKind::unreadable_reply, "BlueZ sent a value of an unexpected type"},
    OwnErrorRow{ErrorKind::shut_down, "the Bluetooth central has shut down"},
};

}  // namespace

BluezError own_error(ErrorKind kind) {
  for (const auto& row : own_error_table) {
    if (row.kind == kind) return BluezError{kind, {}, std::string(row.message)};
  }
  // Reached for kinds that have no row; the kind is kept, only the wording is generic.
  return BluezError{kind, {}, "failed"};
}

BluezError classify_error(std::string name, std::string message) {
  for (const auto& row : error_table) {
    // Name and message must match exactly, letter case included. "org.bluez.Error.Failed" with
    // "Already notifying" passes over the first row and stops at the second; the same name with an
    // unlisted message falls to the empty-message row and becomes failed.
    if (row.name == name && (row.message.empty() || row.message == message)) {
      return BluezError{row.kind, std::move(name), std::move(message)};
    }
  }
  // An unlisted name is no failure of the lookup: the reply's text is kept, so it can still be
  // shown.
  return BluezError{ErrorKind::other, std::move(name), std::move(message)};
}

std::string describe(const BluezError& error) {
  // With one part empty the other stands alone, without a stray colon:
  // own_error(ErrorKind::cancelled) reads "cancelled", while a reply with both parts reads "name:
  // message". Two empty parts give an empty string.
  if (error.message.empty()) return error.name;
  if (error.name.empty()) return error.message;
  return error.name + ": " + error.message;
}

}  // namespace vantrel::platform::bluez
