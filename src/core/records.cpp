/*
 * Turns native records into JSON objects for the pages. Each to_json lists its keys in a braced
 * list of pairs, which the library reads as an object, and the ordered Json type keeps them in
 * that order. Optional fields go through optional_value, and RR intervals are converted from
 * 1/1024 s to milliseconds on the way out.
 */
#include "core/records.hpp"

namespace vantrel {
namespace {

// An absent optional is written as null; the key always stays.
template <typename T>
Json optional_value(const std::optional<T>& value) {
  // Tests presence, not the value, so an rssi of 0 is written as 0. Both branches are Json because
  // the conditional needs one common type.
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

Json to_json(const DeviceSummary& device) {
  return Json{
      {"id", device.id},
      {"name", optional_value(device.name)},
      {"rssi", optional_value(device.rssi)},
      {"has_heart_rate_service", device.has_heart_rate_service},
      {"is_connected", device.is_connected},
      {"last_seen_ms", device.last_seen_ms},
  };
}

Json to_json(const HeartRateSample& sample) {
  return Json{
      {"bpm", sample.bpm},
      {"timestamp_ms", sample.timestamp_ms},
      {"device_id", sample.device_id},
  };
}

// Multiplying by a double first avoids integer division: 1024 gives 1000.0 and 853 gives
// 833.0078125.
double rr_interval_ms(std::uint16_t interval_1024) { return interval_1024 * 1000.0 / 1024.0; }

Json to_json(const HeartRateDetail& detail) {
  // Starts as an explicit array so that a measurement without intervals is written as [], where a
  // default Json would be null.
  Json intervals = Json::array();
  for (const auto interval : detail.detail.rr_intervals_1024) {
    intervals.push_back(rr_interval_ms(interval));
  }
  return Json{
      {"rr_intervals_ms", std::move(intervals)},
      {"energy_expended_kj", optional_value(detail.detail.energy_expended_kj)},
      {"timestamp_ms", detail.timestamp_ms},
      {"device_id", detail.device_id},
  };
}

Json to_json(const ConnectFailure& failure) {
  return Json{{"device_id", failure.device_id}, {"message", failure.message}};
}

Json to_json(const ConnectionStatus& status) {
  return Json{
      {"state", status.state},
      {"device_id", optional_value(status.device_id)},
      {"message", optional_value(status.message)},
  };
}

Json to_json(const BatteryReading& reading) {
  return Json{
      {"device_id", reading.device_id},
      {"level", reading.level},
  };
}

Json to_json(const DeviceInfo& info) {
  return Json{
      {"device_id", info.device_id},
      {"manufacturer", info.manufacturer},
      {"model", info.model},
      {"sensor_location", info.sensor_location},
      {"firmware", info.firmware},
  };
}

}  // namespace vantrel
