/*
 * Serves the central port's requests from three sources: fresh reads of BlueZ's object tree,
 * method calls through proxies built per request, and the signal hub's streams and known devices.
 * Each request is a coroutine that turns a handle into an object path, awaits the bus and maps the
 * outcome's error kind to a port result. Requests that depend on signals open their stream or
 * register with the hub before they ask BlueZ, and that order must stay. Handles arrive by
 * reference and are read inside the coroutine, so the caller keeps them alive meanwhile.
 */
#include "platform/linux/bluez/bluez_central.hpp"

#include <asio/this_coro.hpp>
#include <system_error>

#include "platform/linux/bluez/adapter1.hpp"
#include "platform/linux/bluez/device1.hpp"
#include "platform/linux/bluez/gatt_characteristic1.hpp"
#include "platform/linux/bluez/object_tree.hpp"

// Coroutines here pass only named objects into a co_await (see bluez_call.hpp).

namespace vantrel::platform {

using bluez::ErrorKind;
using bluez::Outcome;

namespace {

// BlueZ answers some requests whose effect is already there with an error; the port counts
// them as done.
template <typename... Kinds>
Result<Done> done_unless(Outcome<Done> outcome, Kinds... already_so) {
  // The fold is true as soon as one listed kind matches, so start_scan's in_progress becomes Done
  // while a not_ready there still comes out as an error.
  if ((outcome.failed_with(already_so) || ...)) return Done{};
  return std::move(outcome).result();
}

// Skips the D-Bus classification, since no reply is behind these; link_down, for instance, reads
// "the link went down".
Error own(ErrorKind kind) { return bluez::to_error(bluez::own_error(kind)); }

// An awaited asio coroutine shares its caller's cancellation state, so this reports a cancel aimed
// at the request that awaits it.
asio::awaitable<bool> cancelled() {
  const auto state = co_await asio::this_coro::cancellation_state;
  co_return state.cancelled() != asio::cancellation_type::none;
}

}  // namespace

// The bus thread goes first, so nothing feeds the hub while it ends its streams.
void BluezCentral::shut_down() noexcept {
  bus_.shut_down();
  hub_.close();
}

asio::awaitable<Result<std::vector<ble::AdapterHandle>>> BluezCentral::adapters() {
  // Nothing is remembered here: each call reads the tree again, unlike `peripherals`, which
  // answers from the hub.
  const bluez::TreeReader<std::vector<ble::AdapterHandle>> pick = &bluez::adapters_in;
  auto adapters = co_await bluez::read_object_tree(bus_, pick);
  co_return std::move(adapters).result();
}

asio::awaitable<Result<ble::AdapterChanges>> BluezCentral::adapter_changes() {
  // Listening starts before the tree is read, so an adapter that comes meanwhile is told by its
  // signal; the adapters listed are those whose vanishing BlueZ's leaving stands for.
  auto changes = hub_.open_adapter_changes();
  const bluez::TreeReader<std::vector<ble::AdapterHandle>> pick = &bluez::adapters_in;
  auto listed = co_await bluez::read_object_tree(bus_, pick);
  // Returning early destroys the stream opened above, so the caller gets either a listening stream
  // or the error.
  if (!listed.ok()) co_return bluez::to_error(listed.error());
  hub_.note_adapters(listed.value());
  co_return std::move(changes);
}

asio::awaitable<Result<ble::AdapterPower>> BluezCentral::adapter_power(
    const ble::AdapterHandle& adapter) {
  // The reader owns its copy of the path, because it runs during the wait below and should not
  // lean on the caller's handle.
  const bluez::TreeReader<std::optional<ble::AdapterPower>> pick =
      [path = bluez::adapter_path(adapter)](const bluez::ManagedObjects& objects) {
        return bluez::adapter_power_in(objects, path);
      };
  auto power = co_await bluez::read_object_tree(bus_, pick);
  if (!power.ok()) co_return bluez::to_error(power.error());
  // The tree was read but held no power state for this path; a failed read has already returned
  // above with its own error.
  if (!power.value()) co_return own(ErrorKind::adapter_unknown);
  co_return *power.value();
}

asio::awaitable<Result<ble::PowerSwitch>> BluezCentral::set_adapter_power(
    const ble::AdapterHandle& adapter, bool on) {
  bluez::Adapter1 adapter1(bus_, bluez::adapter_path(adapter));
  auto switched = co_await adapter1.set_powered(on);
  // Refusals a user can act on are returned as values, not errors. A reply named
  // org.bluez.Error.Blocked classifies as blocked and gives PowerSwitch::blocked; the bus's
  // AccessDenied classifies as not_permitted and gives not_allowed. What is left becomes an Error.
  if (switched.ok()) co_return ble::PowerSwitch::switched;
  if (switched.failed_with(ErrorKind::blocked)) co_return ble::PowerSwitch::blocked;
  // Refused to this user: by the bus's policy, or by BlueZ's own.
  if (switched.failed_with(ErrorKind::not_permitted) ||
      switched.failed_with(ErrorKind::not_authorized)) {
    co_return ble::PowerSwitch::not_allowed;
  }
  co_return bluez::to_error(switched.error());
}

asio::awaitable<Result<ble::AdapterEvents>> BluezCentral::adapter_events(
    const ble::AdapterHandle& adapter) {
  const auto path = bluez::adapter_path(adapter);
  // Listening starts before the adapter is checked, so nothing between the two is missed.
  auto events = hub_.open_adapter_events(path);
  bluez::Adapter1 adapter1(bus_, path);
  // The address itself is not used; reading it only proves that BlueZ has the adapter. On failure
  // the stream opened above is dropped with this coroutine.
  auto there = co_await adapter1.address();
  if (!there.ok()) co_return bluez::to_error(there.error());
  co_return std::move(events);
}

asio::awaitable<Result<Done>> BluezCentral::start_scan(const ble::AdapterHandle& adapter,
                                                       const ble::ScanFilter& filter) {
  // The copy lives in the coroutine's frame, so the filter stays valid across both calls below
  // even if the caller's own changes.
  const ble::ScanFilter wanted = filter;
  bluez::Adapter1 adapter1(bus_, bluez::adapter_path(adapter));
  auto filtered = co_await adapter1.set_discovery_filter(wanted);
  // A rejected filter ends the request before discovery starts, so a scan never begins under a
  // filter other than the wanted one.
  if (!filtered.ok()) co_return std::move(filtered).result();
  auto started = co_await adapter1.start_discovery();
  // Only the start is lenient: in_progress means discovery is on already, which is what was asked
  // for.
  co_return done_unless(std::move(started), ErrorKind::in_progress);
}

asio::awaitable<Result<Done>> BluezCentral::stop_scan(const ble::AdapterHandle& adapter) {
  bluez::Adapter1 adapter1(bus_, bluez::adapter_path(adapter));
  // A repeated stop is harmless: "No discovery started" classifies as no_discovery_started and is
  // turned into Done below.
  auto stopped = co_await adapter1.stop_discovery();
  // A powered-off adapter does not scan either.
  co_return done_unless(std::move(stopped), ErrorKind::no_discovery_started, ErrorKind::not_ready);
}

asio::awaitable<Result<std::vector<ble::PeripheralHandle>>> BluezCentral::peripherals(
    const ble::AdapterHandle& adapter) {
  // The hub can answer only after its devices were filled once, so this comes before the lookup;
  // the same holds for `properties` and `is_connected`.
  auto known = co_await fill_known_devices();
  if (!known.ok()) co_return bluez::to_error(known.error());
  co_return hub_.devices().peripherals(adapter).result();
}

asio::awaitable<Result<std::optional<ble::PeripheralProperties>>> BluezCentral::properties(
    const ble::PeripheralHandle& peripheral) {
  auto known = co_await fill_known_devices();
  if (!known.ok()) co_return bluez::to_error(known.error());
  auto properties = hub_.devices().properties(bluez::device_path(peripheral));
  if (!properties.ok()) co_return bluez::to_error(properties.error());
  // The optional is filled whenever this line is reached; a failed lookup has returned as an
  // error, so callers get no empty value from here.
  co_return std::optional(std::move(properties.value()));
}

asio::awaitable<Result<bool>> BluezCentral::is_connected(const ble::PeripheralHandle& peripheral) {
  auto known = co_await fill_known_devices();
  if (!known.ok()) co_return bluez::to_error(known.error());
  co_return hub_.devices().connected(bluez::device_path(peripheral)).result();
}

asio::awaitable<Result<Done>> BluezCentral::connect(const ble::PeripheralHandle& peripheral) {
  bluez::Device1 device(bus_, bluez::device_path(peripheral));
  auto outcome = co_await device.connect();
  // Both checks are needed, since a cancel may arrive while the outcome carries something else.
  // The outcome is inspected here because the next line moves it away.
  if (outcome.failed_with(ErrorKind::cancelled) || co_await cancelled()) device.abort_connect();
  co_return done_unless(std::move(outcome), ErrorKind::already_connected);
}

asio::awaitable<Result<Done>> BluezCentral::discover_services(
    const ble::PeripheralHandle& peripheral) {
  const auto path = bluez::device_path(peripheral);
  bluez::Device1 device(bus_, path);
  // Watching starts before the first look, so a resolution in between is not missed.
  auto changes = hub_.watch_device(path);
  auto resolved = co_await device.services_resolved();
  if (!resolved.ok()) co_return bluez::to_error(resolved.error());
  // Services resolved earlier need no waiting, and a watch opened now might bring no further
  // change to wake the loop below.
  if (resolved.value()) co_return Done{};
  auto connected = co_await device.connected();
  if (!connected.ok()) co_return bluez::to_error(connected.error());
  // Without a link there is nothing to wait for, so this fails at once instead of entering the
  // loop.
  if (!connected.value()) co_return own(ErrorKind::link_down);
  try {
    // An empty change ends the loop and falls through to bluez_left. A change that shows neither
    // condition just leads to the next wait.
    while (auto change = co_await changes.next()) {
      // Tested before the link state, so a change carrying both counts as resolved.
      if (change->services_resolved == true) co_return Done{};
      if (change->connected == false) co_return own(ErrorKind::link_down);
    }
  } catch (const std::system_error&) {
    co_return own(ErrorKind::cancelled);
  }
  co_return own(ErrorKind::bluez_left);
}

asio::awaitable<Result<std::vector<ble::Characteristic>>> BluezCentral::characteristics(
    const ble::PeripheralHandle& peripheral) {
  const bluez::TreeReader<std::vector<ble::Characteristic>> pick =
      [path = bluez::device_path(peripheral)](const bluez::ManagedObjects& objects) {
        std::vector<ble::Characteristic> found;
        // The object paths are left out of the answer, which is why `subscribe` and `read` look
        // them up again through characteristic_path.
        for (auto& object : bluez::characteristics_in(objects, path)) {
          found.push_back(object.characteristic);
        }
        return found;
      };
  auto characteristics = co_await bluez::read_object_tree(bus_, pick);
  co_return std::move(characteristics).result();
}

asio::awaitable<Result<Done>> BluezCentral::subscribe(const ble::PeripheralHandle& peripheral,
                                                      const ble::Characteristic& characteristic) {
  // Copied because its uuid is still needed after the first wait.
  const auto wanted = characteristic;
  auto path = co_await characteristic_path(peripheral, wanted);
  if (!path.ok()) co_return bluez::to_error(path.error());
  // Registered first: values can follow StartNotify's reply before this coroutine runs again.
  hub_.add_subscription(path.value(), wanted.uuid);
  bluez::GattCharacteristic1 gatt(bus_, path.value());
  auto outcome = co_await gatt.start_notify();
  auto started = done_unless(std::move(outcome), ErrorKind::already_notifying);
  // Decided after done_unless, so already_notifying keeps the registration, while a failure such
  // as not_connected takes it out again.
  if (!started) hub_.remove_subscription(path.value());
  co_return started;
}

asio::awaitable<Result<ble::Notifications>> BluezCentral::notifications(
    const ble::PeripheralHandle& peripheral) {
  const auto path = bluez::device_path(peripheral);
  // Opened before the device is checked, so values arriving during the check are not missed; the
  // address read below only shows that the device exists.
  auto notifications = hub_.open_notifications(path);
  bluez::Device1 device(bus_, path);
  auto there = co_await device.address();
  if (!there.ok()) co_return bluez::to_error(there.error());
  co_return std::move(notifications);
}

asio::awaitable<Result<Done>> BluezCentral::disconnect(const ble::PeripheralHandle& peripheral) {
  bluez::Device1 device(bus_, bluez::device_path(peripheral));
  auto disconnected = co_await device.disconnect();
  // A link that is down already is the wanted state, so not_connected counts as success.
  co_return done_unless(std::move(disconnected), ErrorKind::not_connected);
}

asio::awaitable<Result<ble::Bytes>> BluezCentral::read(const ble::PeripheralHandle& peripheral,
                                                       const ble::Characteristic& characteristic) {
  const auto wanted = characteristic;
  // The path is resolved anew for each read, so a characteristic that left the tree fails with
  // characteristic_gone before any value is requested.
  auto path = co_await characteristic_path(peripheral, wanted);
  if (!path.ok()) co_return bluez::to_error(path.error());
  bluez::GattCharacteristic1 gatt(bus_, path.value());
  auto value = co_await gatt.read_value();
  co_return std::move(value).result();
}

asio::awaitable<Outcome<Done>> BluezCentral::fill_known_devices() {
  // Once filled, requests are answered without reading the tree again.
  if (hub_.devices().filled()) co_return Done{};
  // Read on the bus thread, so that the tree takes its place among the signals.
  const bluez::TreeReader<Done> fill = [&devices = hub_.devices()](
                                           const bluez::ManagedObjects& objects) {
    devices.fill(objects);
    return Done{};
  };
  co_return co_await bluez::read_object_tree(bus_, fill);
}

asio::awaitable<Outcome<std::string>> BluezCentral::characteristic_path(
    const ble::PeripheralHandle& peripheral, const ble::Characteristic& characteristic) {
  const bluez::TreeReader<std::optional<std::string>> pick =
      [device = bluez::device_path(peripheral), characteristic](
          const bluez::ManagedObjects& objects) -> std::optional<std::string> {
    for (auto& object : bluez::characteristics_in(objects, device)) {
      // The first object equal to the requested characteristic wins; later equal ones are not
      // looked at.
      if (object.characteristic == characteristic) return object.path;
    }
    return std::nullopt;
  };
  auto path = co_await bluez::read_object_tree(bus_, pick);
  // Two failures are kept apart: the tree could not be read, or it was read and the characteristic
  // is not in it.
  if (!path.ok()) co_return path.error();
  if (!path.value()) co_return bluez::own_error(ErrorKind::characteristic_gone);
  co_return std::move(*path.value());
}

}  // namespace vantrel::platform
