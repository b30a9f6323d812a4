#pragma once

#include <asio/awaitable.hpp>

#include "ble/ble_services.hpp"
#include "ble/central.hpp"

namespace vantrel::ble {

// Keeps the device table fresh while scanning: stores heart-rate peripherals named by adapter
// events, refreshes the whole table every `refresh_period` and restarts the scan every
// `rescan_period`. Runs until stopped or until the event stream ends.
asio::awaitable<void> watch_scan(BleServices services, AdapterHandle adapter, AdapterEvents events);

// Whether the event's own advertisement shows the Heart Rate Service.
bool hints_heart_rate(const AdapterEvent& event);

// Whether the event may concern an unknown heart-rate peripheral and is worth looking into.
bool is_relevant(const AdapterEvent& event);

}  // namespace vantrel::ble
