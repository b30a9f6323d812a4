#pragma once

// BlueZ's signals fanned out to the streams the central has handed out. The bus thread feeds it
// (copying what each stream needs out of the message); runtime threads open streams. A stream
// whose reader is gone is dropped at the next signal for it or the next stream opened.
//
// When streams end:
// - adapter events: when the adapter object goes away, BlueZ leaves the bus or the bus breaks;
// - notifications: when BlueZ ends the notification sessions of a connected peripheral (its
//   subscribed characteristics stop notifying). A link that drops does not end them: that is
//   told by the `disconnected` adapter event and by `is_connected`, so that a lost link reads as
//   lost and not as ended notifications;
// - device watches: when the device or its adapter goes away, BlueZ leaves or the bus breaks;
// - adapter changes: when the bus breaks (no signal can come any more). BlueZ leaving is told on
//   them as every adapter it had vanishing, and its return as its adapters appearing.
// Every stream ends when the hub closes, and a stream opened after that is ended already.
//
// Adapter events that a reader has not taken yet coalesce: a newer event of the same kind for
// the same peripheral takes the older one's place, so a reader that falls behind in a crowded
// room finds one event per advertiser and kind, each with what was advertised last. Link
// changes (connected, disconnected) are never merged: their order is what they tell.
//
// The hub also keeps BlueZ's devices as the signals describe them (known_devices.hpp), updated
// before the events a signal stands for are delivered, so that a reader who looks a device up
// on an event finds what the event announced.

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sdbus-c++/Message.h>
#include <string>
#include <vector>

#include "async/stream.hpp"
#include "ble/central.hpp"
#include "platform/linux/bluez/known_devices.hpp"
#include "platform/linux/bluez/property_map.hpp"

namespace vantrel::platform::bluez {

// A change of a device's link: Connected and ServicesResolved as BlueZ signals them.
struct DeviceChange {
  std::optional<bool> connected;
  std::optional<bool> services_resolved;
};

class SignalHub {
public:
  ble::AdapterEvents open_adapter_events(const std::string& adapter_path);
  ble::Notifications open_notifications(const std::string& device_path);
  async::StreamReceiver<DeviceChange> watch_device(const std::string& device_path);
  // The changes among the machine's adapters.
  ble::AdapterChanges open_adapter_changes();
  // Adapters BlueZ listed: their vanishing is told should BlueZ leave without a word.
  void note_adapters(const std::vector<ble::AdapterHandle>& listed);

  KnownDevices& devices() { return devices_; }

  // Values of this characteristic go to its device's notification streams from now on, until
  // its notifications stop or its link goes down.
  void add_subscription(const std::string& characteristic_path, const ble::Uuid& uuid);
  void remove_subscription(const std::string& characteristic_path);

  // Fed by the bus thread; a malformed signal is ignored.
  void interfaces_added(sdbus::Message& signal) noexcept;
  void interfaces_removed(sdbus::Message& signal) noexcept;
  void properties_changed(sdbus::Message& signal) noexcept;
  void owner_changed(sdbus::Message& signal) noexcept;
  void bus_lost() noexcept;

  // Ends every stream for good, once the bus thread no longer feeds the hub.
  void close() noexcept;

private:
  template <typename T>
  struct Listener {
    std::string path;
    async::StreamSender<T> sender;
  };
  template <typename T>
  using Listeners = std::list<Listener<T>>;

  // A new stream listening on `path`; once closed, one that has ended already.
  template <typename T>
  async::StreamReceiver<T> open(Listeners<T>& listeners, const std::string& path);

  void adapter_changed(const std::string& path, const PropertyMap& changed);
  void device_changed(const std::string& path, const PropertyMap& changed,
                      const std::vector<std::string>& invalidated);
  void characteristic_changed(const std::string& path, const PropertyMap& changed);
  void object_removed(const std::string& path, const std::vector<std::string>& interfaces);
  void drop_subscriptions_below(const std::string& device_path);
  void bluez_gone();
  void tell_adapter_change(const ble::AdapterChange& change);
  void drop_listeners_without_readers();

  std::mutex mutex_;
  Listeners<ble::AdapterEvent> adapter_listeners_;
  Listeners<ble::Notification> notification_listeners_;
  Listeners<DeviceChange> device_watches_;
  Listeners<ble::AdapterChange> adapter_change_listeners_;
  // Adapter paths BlueZ has listed or announced and not removed since.
  std::set<std::string> adapters_;
  std::map<std::string, ble::Uuid> subscriptions_;
  KnownDevices devices_;
  bool closed_ = false;
};

}  // namespace vantrel::platform::bluez
