#pragma once

#include "core/event_sink.hpp"
#include "core/records.hpp"

namespace vantrel::ble {

namespace event_name {
inline constexpr const char* connection_state = "ble://connection-state";
inline constexpr const char* device_found = "ble://device-found";
inline constexpr const char* heart_rate = "ble://heart-rate";
inline constexpr const char* error = "ble://error";
inline constexpr const char* connect_failed = "ble://connect-failed";
inline constexpr const char* adapter_state = "ble://adapter-state";
}  // namespace event_name

// Broadcasts the status as "ble://connection-state".
void announce(EventSink& events, const ConnectionStatus& status);

// Broadcasts one found device as "ble://device-found".
void announce_found(EventSink& events, const DeviceSummary& device);

// Broadcasts the end of an announced connection attempt that failed as "ble://connect-failed".
void announce_connect_failure(EventSink& events, const ConnectFailure& failure);

// Broadcasts one measurement as "ble://heart-rate".
void announce_sample(EventSink& events, const HeartRateSample& sample);

}  // namespace vantrel::ble
