#pragma once

// The central port: everything the heart-rate link asks of the Bluetooth LE stack, in the
// core's words. A platform adapter implements `Central`; the core never sees the platform's own
// names for things (object paths, handles of the platform API).
//
// Rules every implementation keeps:
// - Every call may be made from any runtime worker thread, several at once.
// - Every call is a coroutine that returns a `Result`: the stack's failure comes back as an
//   `Error` whose message is a readable description of it (the core prefixes it with its own
//   words, so the message carries no prefix of its own). No exception leaves a call.
// - Every wait honours cancellation: when the awaiting coroutine is cancelled (a task stopped,
//   or the losing side of a race against a time limit), the call gives up waiting promptly and
//   completes with an `Error`. A call that ignores cancellation keeps a stopped task alive and
//   makes a time limit wait for the stack after all.
// - No call has a time limit of its own beyond what the stack imposes. The core races
//   `connect` and `discover_services` against its own 10-second limits and cancels the loser.
// - Handles are plain values: copying one is cheap, and all copies name the same adapter or
//   peripheral. Dropping a handle releases nothing and takes no link down.
// - A result that arrives on another thread (a D-Bus callback) reaches the waiting coroutine
//   through async/stream.hpp or async/latch.hpp, whose waits honour cancellation. Bind every
//   awaited value to a named variable before using it: GCC 12 mishandles temporaries that live
//   across a co_await inside a larger expression.

#include <array>
#include <asio/awaitable.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "async/stream.hpp"
#include "ble/uuid.hpp"
#include "core/result.hpp"

namespace vantrel::ble {

using Bytes = std::vector<std::uint8_t>;

// A peripheral's 6-byte Bluetooth device address, most significant byte first, as it is written
// ("A4:C1:38:0F:12:9E" is {0xA4, 0xC1, 0x38, 0x0F, 0x12, 0x9E}). It is also the peripheral's
// identity: the core forms the device id text from it.
using DeviceAddress = std::array<std::uint8_t, 6>;

// One Bluetooth adapter of the machine. `name` is the stack's own short name for it ("hci0").
struct AdapterHandle {
  std::string name;
  bool operator==(const AdapterHandle&) const = default;
};

// One peripheral as known to one adapter. Its address is the answer to "which peripheral is
// this": no call is needed for it.
struct PeripheralHandle {
  AdapterHandle adapter;
  DeviceAddress address{};
  bool operator==(const PeripheralHandle&) const = default;
};

// What the peripheral last advertised, as the stack has it.
struct PeripheralProperties {
  std::optional<std::string> local_name;        // the advertised local name
  std::optional<std::string> alternative_name;  // another name the stack holds (an alias)
  std::optional<std::int16_t> rssi;             // last signal strength, dBm
  std::vector<Uuid> services;                   // advertised service UUIDs
  std::map<Uuid, Bytes> service_data;           // advertised service data by service UUID
};

// Characteristic property flags, as GATT defines them.
namespace characteristic_property {
inline constexpr std::uint8_t broadcast = 0x01;
inline constexpr std::uint8_t read = 0x02;
inline constexpr std::uint8_t write_without_response = 0x04;
inline constexpr std::uint8_t write = 0x08;
inline constexpr std::uint8_t notify = 0x10;
inline constexpr std::uint8_t indicate = 0x20;
inline constexpr std::uint8_t authenticated_signed_writes = 0x40;
inline constexpr std::uint8_t extended_properties = 0x80;
}  // namespace characteristic_property

// One discovered characteristic. `handle` is its GATT attribute handle, which tells apart two
// characteristics with the same UUID; the core hands the whole record back to `subscribe` and
// `read`.
struct Characteristic {
  Uuid service;
  Uuid uuid;
  std::uint16_t handle = 0;
  std::uint8_t properties = 0;  // characteristic_property flags
  bool operator==(const Characteristic&) const = default;
};

enum class AdapterEventKind {
  discovered,                       // a peripheral was seen for the first time
  updated,                          // something the stack knows of a peripheral changed
  connected,                        // a peripheral's link came up
  disconnected,                     // a peripheral's link went down
  services_modified,                // a peripheral's services changed
  manufacturer_data_advertisement,  // manufacturer data was advertised
  service_data_advertisement,       // service data was advertised (`service_data`)
  services_advertisement,           // service UUIDs were advertised (`services`)
  rssi_update,                      // a new signal strength (`rssi`)
  state_update,                     // the adapter itself changed state (`powered`)
};

// One adapter event. Every kind but `state_update` names its peripheral in `peripheral`; the
// other fields are filled for the kinds their comments name and empty otherwise.
struct AdapterEvent {
  AdapterEventKind kind = AdapterEventKind::updated;
  std::optional<DeviceAddress> peripheral;
  std::map<std::uint16_t, Bytes> manufacturer_data;  // by company identifier
  std::map<Uuid, Bytes> service_data;
  std::vector<Uuid> services;
  std::optional<std::int16_t> rssi;
  std::optional<bool> powered;
};

// One value notified (or indicated) by a subscribed characteristic.
struct Notification {
  Uuid characteristic;
  Bytes value;
};

// Streams: the adapter pushes from any thread through the sender and ends the stream when its
// source ends; the core reads through the receiver. When the core drops the receiver, `push`
// answers false and the adapter should let go of what feeds that stream.
using AdapterEvents = async::StreamReceiver<AdapterEvent>;
using Notifications = async::StreamReceiver<Notification>;

// Whether an adapter's radio is on. `blocked` is off by the system's own switch (rfkill), which
// the user's session cannot undo; a stack that cannot tell reports such an adapter as `off`.
enum class AdapterPower { on, off, blocked };

// A change among the machine's adapters: one was plugged in (`appeared`, with its power), one
// went away (`vanished`; also every adapter when the stack itself leaves), or one's power
// changed (`power`).
enum class AdapterChangeKind { appeared, vanished, power };
struct AdapterChange {
  AdapterChangeKind kind = AdapterChangeKind::power;
  AdapterHandle adapter;
  AdapterPower power = AdapterPower::off;  // for `appeared` and `power`
  bool operator==(const AdapterChange&) const = default;
};
using AdapterChanges = async::StreamReceiver<AdapterChange>;

// How a request to switch an adapter's radio ended when the stack answered it: switched, or
// refused because the system's switch holds it off, or refused to this user by the system's
// policy.
enum class PowerSwitch { switched, blocked, not_allowed };

// A scan restriction by service; the core always passes the empty filter (report everything).
struct ScanFilter {
  std::vector<Uuid> services;
};

class Central {
public:
  virtual ~Central() = default;

  // Ends the central for good, before the runtime that awaits it goes: the threads of its own
  // stop, every stream it handed out ends, every call still waiting fails, and every later call
  // fails at once without reaching the stack. Safe to call again.
  virtual void shut_down() noexcept = 0;

  // The machine's adapters, in the stack's order (the core uses the first). An empty list is a
  // success: there is no adapter.
  virtual asio::awaitable<Result<std::vector<AdapterHandle>>> adapters() = 0;

  // A new stream of the changes among the machine's adapters from now on. It ends when the
  // stack can no longer tell of them (its connection broke); a new stream may work again.
  virtual asio::awaitable<Result<AdapterChanges>> adapter_changes() = 0;

  // Whether the adapter's radio is on now.
  virtual asio::awaitable<Result<AdapterPower>> adapter_power(const AdapterHandle& adapter) = 0;

  // Switches the adapter's radio on or off; completes once the stack has answered. A refusal
  // the stack explains (blocked, not allowed) is a value; any other failure is an error.
  virtual asio::awaitable<Result<PowerSwitch>> set_adapter_power(const AdapterHandle& adapter,
                                                                 bool on) = 0;

  // A new stream of this adapter's events from now on; each call gives an independent stream.
  // It ends when the adapter goes away or the stack can no longer deliver events.
  virtual asio::awaitable<Result<AdapterEvents>> adapter_events(const AdapterHandle& adapter) = 0;

  // Starts scanning until told to stop. Starting while already scanning succeeds.
  virtual asio::awaitable<Result<Done>> start_scan(const AdapterHandle& adapter,
                                                   const ScanFilter& filter) = 0;

  // Stops scanning. Stopping while not scanning succeeds.
  virtual asio::awaitable<Result<Done>> stop_scan(const AdapterHandle& adapter) = 0;

  // The peripherals the stack currently knows of on this adapter (seen while scanning, or
  // remembered), in the stack's order.
  virtual asio::awaitable<Result<std::vector<PeripheralHandle>>> peripherals(
      const AdapterHandle& adapter) = 0;

  // The peripheral's advertised properties; none when the stack holds none for it. A peripheral
  // the stack no longer knows is an error.
  virtual asio::awaitable<Result<std::optional<PeripheralProperties>>> properties(
      const PeripheralHandle& peripheral) = 0;

  // True while the peripheral's link is up.
  virtual asio::awaitable<Result<bool>> is_connected(const PeripheralHandle& peripheral) = 0;

  // Brings the link up and completes once it is up. Waits as long as the stack takes; the core
  // sets the 10-second limit. When cancelled, the adapter stops waiting (and may abort the
  // attempt in the stack).
  virtual asio::awaitable<Result<Done>> connect(const PeripheralHandle& peripheral) = 0;

  // Completes once the peripheral's services and characteristics are known to the stack (at
  // once when they already are). Needs the link up. Waits as long as the stack takes; the core
  // sets the 10-second limit.
  virtual asio::awaitable<Result<Done>> discover_services(const PeripheralHandle& peripheral) = 0;

  // Every characteristic the stack holds for the peripheral after discovery, of every service,
  // in the stack's order.
  virtual asio::awaitable<Result<std::vector<Characteristic>>> characteristics(
      const PeripheralHandle& peripheral) = 0;

  // Enables notifications (or indications) of the characteristic; completes once they are on.
  virtual asio::awaitable<Result<Done>> subscribe(const PeripheralHandle& peripheral,
                                                  const Characteristic& characteristic) = 0;

  // A new stream of the values notified by every subscribed characteristic of the peripheral.
  // It ends when the link goes down, the peripheral goes away or the stack ends it.
  virtual asio::awaitable<Result<Notifications>> notifications(
      const PeripheralHandle& peripheral) = 0;

  // Takes the link down; completes once it is down. A link already down counts as done.
  virtual asio::awaitable<Result<Done>> disconnect(const PeripheralHandle& peripheral) = 0;

  // Reads the characteristic's value from the peripheral.
  virtual asio::awaitable<Result<Bytes>> read(const PeripheralHandle& peripheral,
                                              const Characteristic& characteristic) = 0;
};

}  // namespace vantrel::ble
