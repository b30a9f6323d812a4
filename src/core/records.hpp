#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace vantrel {

// The records that cross between native side and pages. Field order is the JSON key order.

struct DeviceSummary {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::int16_t> rssi;
  bool has_heart_rate_service = false;
  bool is_connected = false;
  std::uint64_t last_seen_ms = 0;

  bool operator==(const DeviceSummary&) const = default;
};

struct HeartRateSample {
  std::uint16_t bpm = 0;
  std::uint64_t timestamp_ms = 0;
  std::string device_id;

  bool operator==(const HeartRateSample&) const = default;
};

// What a measurement may carry beside its rate: the energy expended since the sensor's last
// reset, in kilojoules, and the RR intervals (the times between beats) in 1/1024 s, as sent.
struct MeasurementDetail {
  std::optional<std::uint16_t> energy_expended_kj;
  std::vector<std::uint16_t> rr_intervals_1024;

  bool operator==(const MeasurementDetail&) const = default;
};

// One measurement's detail as it travels: its own record, so that the sample keeps its form.
struct HeartRateDetail {
  MeasurementDetail detail;
  std::uint64_t timestamp_ms = 0;
  std::string device_id;

  bool operator==(const HeartRateDetail&) const = default;
};

// An RR interval in milliseconds.
double rr_interval_ms(std::uint16_t interval_1024);

// The state travels as text: the native side sends only these four names.
namespace connection_state {
inline constexpr const char* scanning = "Scanning";
inline constexpr const char* connecting = "Connecting";
inline constexpr const char* subscribed = "Subscribed";
inline constexpr const char* disconnected = "Disconnected";
}  // namespace connection_state

struct ConnectionStatus {
  std::string state;
  std::optional<std::string> device_id;
  std::optional<std::string> message;

  bool operator==(const ConnectionStatus&) const = default;
};

// How a connection attempt that had been announced ended without a link, for the windows that
// did not ask for it.
struct ConnectFailure {
  std::string device_id;
  std::string message;

  bool operator==(const ConnectFailure&) const = default;
};

struct BatteryReading {
  std::string device_id;
  std::uint8_t level = 0;

  bool operator==(const BatteryReading&) const = default;
};

struct DeviceInfo {
  std::string device_id;
  std::string manufacturer;
  std::string model;
  std::string sensor_location;
  std::string firmware;

  bool operator==(const DeviceInfo&) const = default;
};

Json to_json(const DeviceSummary& device);
Json to_json(const HeartRateSample& sample);
Json to_json(const HeartRateDetail& detail);
Json to_json(const ConnectionStatus& status);
Json to_json(const ConnectFailure& failure);
Json to_json(const BatteryReading& reading);
Json to_json(const DeviceInfo& info);

}  // namespace vantrel
