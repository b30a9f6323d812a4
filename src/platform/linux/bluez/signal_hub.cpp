/*
 * Decodes BlueZ's D-Bus signals and passes them on as typed events to the streams opened for an
 * adapter, a device or adapter changes. A typical handler decodes the signal, takes the mutex,
 * updates the known devices and then hands events to deliver, which asks a callback what a
 * listener's path should get. Listeners, subscriptions and known adapters share that mutex, and
 * the private helpers expect it to be held. Notifications pass through only for characteristics
 * entered with add_subscription.
 */
#include "platform/linux/bluez/signal_hub.hpp"

#include <algorithm>

#include "platform/linux/bluez/adapter1.hpp"
#include "platform/linux/bluez/bluez_names.hpp"
#include "platform/linux/bluez/device1.hpp"
#include "platform/linux/bluez/gatt_characteristic1.hpp"

namespace vantrel::platform::bluez {
namespace {

using ble::AdapterEvent;
using ble::AdapterEventKind;

// Strictly below, on a path boundary: for parent /a/hci0, /a/hci0/dev matches, while /a/hci01
// fails on the character after the parent and /a/hci0/ is too short.
bool is_below(const std::string& path, const std::string& parent) {
  return path.size() > parent.size() + 1 && path.starts_with(parent) && path[parent.size()] == '/';
}

bool has(const std::vector<std::string>& interfaces, const char* name) {
  return std::find(interfaces.begin(), interfaces.end(), name) != interfaces.end();
}

// InterfacesRemoved carries just names, so an addition is reduced to names too and both can go
// through object_event.
std::vector<std::string> names_of(const InterfaceMap& interfaces) {
  std::vector<std::string> names;
  for (const auto& [name, properties] : interfaces) names.push_back(name);
  return names;
}

bool has_gatt_object(const std::vector<std::string>& interfaces) {
  return has(interfaces, gatt_service_interface) || has(interfaces, gatt_characteristic_interface) ||
         has(interfaces, "org.bluez.GattDescriptor1");
}

// For an AdapterEvent the non-template overload below is preferred. That overload must stay
// declared ahead of deliver, or deliver would use this one for adapter events.
template <typename T>
bool send(const async::StreamSender<T>& sender, T item) {
  return sender.push(std::move(item));
}

bool is_link_change(const AdapterEvent& event) {
  return event.kind == AdapterEventKind::connected ||
         event.kind == AdapterEventKind::disconnected;
}

// An adapter event not taken yet gives way to a newer one of its kind for its peripheral (see
// signal_hub.hpp).
bool send(const async::StreamSender<AdapterEvent>& sender, AdapterEvent event) {
  // Link changes are queued in full: for connected, disconnected, connected, replacing by kind
  // would leave two events instead of three.
  if (is_link_change(event)) return sender.push(std::move(event));
  // Thirty GATT objects announced while the reader is behind leave one services_modified queued
  // for that peripheral, not thirty.
  return sender.push_or_replace(std::move(event),
                                [](const AdapterEvent& queued, const AdapterEvent& newer) {
                                  return queued.kind == newer.kind &&
                                         queued.peripheral == newer.peripheral;
                                });
}

// Sends what `items_for(listener path)` gives to each listener; a listener whose reader is
// gone is dropped.
template <typename List, typename ItemsFor>
void deliver(List& listeners, ItemsFor items_for) {
  for (auto it = listeners.begin(); it != listeners.end();) {
    // Starts as true, so a listener with nothing to receive is kept; a gone reader shows once
    // there is an item to send.
    bool reader_there = true;
    for (auto& item : items_for(it->path)) reader_there = send(it->sender, std::move(item));
    // erase returns the next position, so the loop goes on without touching the removed element.
    it = reader_there ? std::next(it) : listeners.erase(it);
  }
}

// Dropping a listener's sender ends its stream.
template <typename List, typename Predicate>
void end_where(List& listeners, Predicate ends) {
  listeners.remove_if([&](const auto& listener) { return ends(listener.path); });
}

// The adapter event an object appearing or vanishing under one of the adapter's devices means:
// the device itself (`device_kind`), or its GATT database changing.
std::vector<AdapterEvent> object_event(const std::string& adapter, const std::string& path,
                                       const std::vector<std::string>& interfaces,
                                       AdapterEventKind device_kind) {
  const auto device = device_of_path(adapter, path);
  if (!device) return {};
  // Needs the interface as well as the path: another interface appearing on the device's own
  // object gives no event.
  if (device->is_device_itself && has(interfaces, device_interface)) {
    return {AdapterEvent{.kind = device_kind, .peripheral = device->address}};
  }
  if (!device->is_device_itself && has_gatt_object(interfaces)) {
    return {AdapterEvent{.kind = AdapterEventKind::services_modified,
                         .peripheral = device->address}};
  }
  return {};
}

}  // namespace

template <typename T>
async::StreamReceiver<T> SignalHub::open(Listeners<T>& listeners, const std::string& path) {
  auto stream = async::make_stream<T>();
  std::lock_guard lock(mutex_);
  // deliver notices a gone reader when it has an item for it, so quiet listeners are swept here to
  // keep them from piling up.
  drop_listeners_without_readers();
  // Closed: the stream's only sender goes with this scope, which ends the stream.
  if (!closed_) listeners.push_back({path, stream.sender});
  return std::move(stream.receiver);
}

ble::AdapterEvents SignalHub::open_adapter_events(const std::string& adapter_path) {
  return open(adapter_listeners_, adapter_path);
}

ble::Notifications SignalHub::open_notifications(const std::string& device_path) {
  return open(notification_listeners_, device_path);
}

async::StreamReceiver<DeviceChange> SignalHub::watch_device(const std::string& device_path) {
  return open(device_watches_, device_path);
}

ble::AdapterChanges SignalHub::open_adapter_changes() {
  // The path stays empty because tell_adapter_change ignores it and sends to the whole list.
  return open(adapter_change_listeners_, {});
}

// Records listed adapters without announcing them, so that object_removed and bluez_gone can later
// report them as vanished.
void SignalHub::note_adapters(const std::vector<ble::AdapterHandle>& listed) {
  std::lock_guard lock(mutex_);
  for (const auto& adapter : listed) adapters_.insert(adapter_path(adapter));
}

// Until a path is entered here, characteristic_changed ignores its signals. The UUID is what its
// notifications will carry; adding the path again replaces it.
void SignalHub::add_subscription(const std::string& characteristic_path, const ble::Uuid& uuid) {
  std::lock_guard lock(mutex_);
  subscriptions_.insert_or_assign(characteristic_path, uuid);
}

void SignalHub::remove_subscription(const std::string& characteristic_path) {
  std::lock_guard lock(mutex_);
  subscriptions_.erase(characteristic_path);
}

void SignalHub::interfaces_added(sdbus::Message& signal) noexcept {
  try {
    sdbus::ObjectPath path;
    InterfaceMap interfaces;
    // Decoded before the lock and before state changes, so a body of another shape throws here and
    // leaves the hub as it was. The catch keeps the exception inside this noexcept function.
    signal >> path >> interfaces;
    const auto names = names_of(interfaces);
    std::lock_guard lock(mutex_);
    // Updated before the events go out, so a reader woken by discovered can already look the
    // device up if the devices are filled.
    devices_.interfaces_added(path, interfaces);
    if (const auto adapter = interfaces.find(adapter_interface); adapter != interfaces.end()) {
      adapters_.insert(path);
      tell_adapter_change({ble::AdapterChangeKind::appeared, {adapter_name(path)},
                           Adapter1::power_in(adapter->second).value_or(ble::AdapterPower::off)});
    }
    deliver(adapter_listeners_, [&](const std::string& adapter) {
      return object_event(adapter, path, names, AdapterEventKind::discovered);
    });
  } catch (...) {
  }
}

void SignalHub::interfaces_removed(sdbus::Message& signal) noexcept {
  try {
    sdbus::ObjectPath path;
    std::vector<std::string> interfaces;
    signal >> path >> interfaces;
    std::lock_guard lock(mutex_);
    devices_.interfaces_removed(path, interfaces);
    object_removed(path, interfaces);
  } catch (...) {
  }
}

void SignalHub::properties_changed(sdbus::Message& signal) noexcept {
  try {
    std::string interface;
    PropertyMap changed;
    std::vector<std::string> invalidated;
    signal >> interface >> changed >> invalidated;
    const std::string path = signal.getPath();
    std::lock_guard lock(mutex_);
    // The interface name selects the handler, and changes to other interfaces are ignored.
    if (interface == device_interface) {
      devices_.properties_changed(path, changed, invalidated);
      device_changed(path, changed, invalidated);
    } else if (interface == gatt_characteristic_interface) {
      characteristic_changed(path, changed);
    } else if (interface == adapter_interface) {
      adapter_changed(path, changed);
    }
  } catch (...) {
  }
}

void SignalHub::owner_changed(sdbus::Message& signal) noexcept {
  try {
    std::string name, old_owner, new_owner;
    signal >> name >> old_owner >> new_owner;
    // The devices of one bluetoothd are not those of the next.
    devices_.forget();
    // An empty new owner means the name left the bus. When a new owner takes it, the listeners
    // stay.
    if (!new_owner.empty()) return;
    std::lock_guard lock(mutex_);
    bluez_gone();
  } catch (...) {
  }
}

void SignalHub::bus_lost() noexcept {
  std::lock_guard lock(mutex_);
  // Has to run before the clear: it sends the vanished changes to the very listeners that are
  // dropped next.
  bluez_gone();
  adapter_change_listeners_.clear();
}

void SignalHub::close() noexcept {
  std::lock_guard lock(mutex_);
  // Set under the mutex that open takes, so a stream opened at the same moment is either dropped
  // below or ends at once.
  closed_ = true;
  bluez_gone();
  notification_listeners_.clear();
  adapter_change_listeners_.clear();
}

void SignalHub::adapter_changed(const std::string& path, const PropertyMap& changed) {
  // The two readings are independent: adapter-change listeners hear of a power state even when
  // powered_change finds nothing and the function returns.
  if (const auto power = Adapter1::power_in(changed)) {
    tell_adapter_change({ble::AdapterChangeKind::power, {adapter_name(path)}, *power});
  }
  const auto powered = Adapter1::powered_change(changed);
  if (!powered) return;
  deliver(adapter_listeners_, [&](const std::string& adapter) {
    return adapter == path
               ? std::vector{AdapterEvent{.kind = AdapterEventKind::state_update, .powered = powered}}
               : std::vector<AdapterEvent>{};
  });
}

void SignalHub::device_changed(const std::string& path, const PropertyMap& changed,
                               const std::vector<std::string>& invalidated) {
  deliver(adapter_listeners_, [&](const std::string& adapter) {
    const auto device = device_of_path(adapter, path);
    if (!device || !device->is_device_itself) return std::vector<AdapterEvent>{};
    return Device1::events_for_changes(device->address, changed, invalidated);
  });
  const DeviceChange change{property<bool>(changed, "Connected"),
                            property<bool>(changed, "ServicesResolved")};
  // Tests presence, not value, so a change to false is passed on too. Connected turning false by
  // itself leaves services_resolved empty, and watchers are still told.
  if (change.connected || change.services_resolved) {
    deliver(device_watches_, [&](const std::string& device) {
      return device == path ? std::vector{change} : std::vector<DeviceChange>{};
    });
  }
  // BlueZ ends every notification session of a link that goes down.
  if (change.connected == false || change.services_resolved == false) {
    drop_subscriptions_below(path);
  }
}

void SignalHub::characteristic_changed(const std::string& path, const PropertyMap& changed) {
  const auto subscription = subscriptions_.find(path);
  // A plain read can change Value as well, so without a subscription the signal is not passed on
  // as a notification.
  if (subscription == subscriptions_.end()) return;
  if (const auto value = GattCharacteristic1::value_change(changed)) {
    // Sent before the stop is looked at, so a last value in the same signal still goes out, and
    // the iterator is still valid.
    deliver(notification_listeners_, [&](const std::string& device) {
      return is_below(path, device)
                 ? std::vector{ble::Notification{subscription->second, *value}}
                 : std::vector<ble::Notification>{};
    });
  }
  if (!GattCharacteristic1::notifying_stopped(changed)) return;
  // The link is still up (a link going down drops the subscriptions first): the peripheral or
  // BlueZ ended notifications, and once none is left the streams of that device end.
  subscriptions_.erase(subscription);
  end_where(notification_listeners_, [&](const std::string& device) {
    return is_below(path, device) &&
           std::none_of(subscriptions_.begin(), subscriptions_.end(),
                        [&](const auto& entry) { return is_below(entry.first, device); });
  });
}

void SignalHub::object_removed(const std::string& path, const std::vector<std::string>& interfaces) {
  deliver(adapter_listeners_, [&](const std::string& adapter) {
    return object_event(adapter, path, interfaces, AdapterEventKind::updated);
  });
  if (has(interfaces, adapter_interface)) {
    // erase tells whether the adapter was known, so one removal is reported once, and an
    // unrecorded adapter not at all.
    if (adapters_.erase(path) > 0) {
      tell_adapter_change({ble::AdapterChangeKind::vanished, {adapter_name(path)}});
    }
    end_where(adapter_listeners_, [&](const std::string& adapter) { return adapter == path; });
    // Watches of the adapter's devices end with it, without waiting for removals of their own.
    end_where(device_watches_, [&](const std::string& device) { return is_below(device, path); });
  }
  if (has(interfaces, device_interface)) {
    end_where(device_watches_, [&](const std::string& device) { return device == path; });
  }
  subscriptions_.erase(path);
  drop_subscriptions_below(path);
}

void SignalHub::drop_subscriptions_below(const std::string& path) {
  // An entry at the path itself is not matched, which is why object_removed erases that one
  // separately.
  std::erase_if(subscriptions_, [&](const auto& entry) { return is_below(entry.first, path); });
}

void SignalHub::tell_adapter_change(const ble::AdapterChange& change) {
  deliver(adapter_change_listeners_,
          [&](const std::string&) { return std::vector<ble::AdapterChange>{change}; });
}

void SignalHub::bluez_gone() {
  // Told while adapters_ still holds the paths. The adapter-change listeners are left in place
  // here, so they can hear of adapters that appear later; bus_lost and close clear them
  // afterwards.
  for (const auto& path : adapters_) {
    tell_adapter_change({ble::AdapterChangeKind::vanished, {adapter_name(path)}});
  }
  adapters_.clear();
  devices_.forget();
  adapter_listeners_.clear();
  device_watches_.clear();
  subscriptions_.clear();
}

void SignalHub::drop_listeners_without_readers() {
  // Asks the sender directly, so nothing has to be sent to find out.
  const auto gone = [](const auto& listener) { return listener.sender.receiver_gone(); };
  adapter_listeners_.remove_if(gone);
  notification_listeners_.remove_if(gone);
  device_watches_.remove_if(gone);
}

}  // namespace vantrel::platform::bluez
