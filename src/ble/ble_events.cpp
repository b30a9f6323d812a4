/*
 * Each function turns its record into compact JSON and hands it straight to the sink it is given;
 * nothing is stored or filtered here, so order and repeats are up to the caller.
 */
#include "ble/ble_events.hpp"

#include "core/json.hpp"

namespace vantrel::ble {

void announce(EventSink& events, const ConnectionStatus& status) {
  events.emit(event_name::connection_state, compact(to_json(status)));
}

void announce_found(EventSink& events, const DeviceSummary& device) {
  events.emit(event_name::device_found, compact(to_json(device)));
}

void announce_connect_failure(EventSink& events, const ConnectFailure& failure) {
  events.emit(event_name::connect_failed, compact(to_json(failure)));
}

void announce_sample(EventSink& events, const HeartRateSample& sample) {
  events.emit(event_name::heart_rate, compact(to_json(sample)));
}

}  // namespace vantrel::ble
