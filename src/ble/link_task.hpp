#pragma once

#include <asio/awaitable.hpp>
#include <string>

#include "async/latch.hpp"
#include "ble/ble_services.hpp"
#include "ble/central.hpp"

namespace vantrel::ble {

// The task of one link: publishes every heart-rate measurement, and notices the end of the link
// (notifications ended, the adapter reports the peripheral's disconnection, or the periodic
// check finds it down) to end it with `end_link`. Runs until then or until stopped. `recorded`
// opens once the link is recorded in the runtime and announced: a link that ends sooner waits
// for it, so that its end neither goes unrecorded nor is announced before its start.
asio::awaitable<void> run_link(BleServices services, PeripheralHandle peripheral,
                               std::string device_id, Notifications notifications,
                               AdapterEvents events, async::Latch recorded);

// One notification: a decodable Heart Rate Measurement value goes to the tray, becomes the
// latest sample and is broadcast as "ble://heart-rate". False when it was dropped.
asio::awaitable<bool> publish_measurement(const BleServices& services, const std::string& device_id,
                                          const Notification& notification);

// Ends the link with `reason`: disconnects the peripheral if it is still up, and, only when the
// runtime still records this device's link, clears it, resets the tray and announces
// "Disconnected" with the device id.
asio::awaitable<void> end_link(const BleServices& services, const PeripheralHandle& peripheral,
                               const std::string& device_id, const char* reason);

}  // namespace vantrel::ble
