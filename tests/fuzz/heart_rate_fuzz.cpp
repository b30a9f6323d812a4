// Heart Rate Measurement values as a peripheral may send them, and the sample the program
// publishes from one: six address bytes, then the value.

#include <cstddef>
#include <cstdint>
#include <span>

#include "ble/device_id.hpp"
#include "ble/heart_rate_measurement.hpp"
#include "core/json.hpp"
#include "core/records.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  ble::DeviceAddress address{};
  if (size < address.size()) return 0;
  std::copy_n(data, address.size(), address.begin());
  const std::span<const std::uint8_t> value{data + address.size(), size - address.size()};

  // What follows the rate never reads past the value, whatever its flags claim.
  const auto detail = ble::decode_measurement_detail(value);
  FUZZ_CHECK(detail.rr_intervals_1024.size() <= value.size() / 2);
  const HeartRateDetail carried{detail, 1'700'000'000'000, "x"};
  FUZZ_CHECK(parse_or_discarded(compact(to_json(carried))).is_object());

  const auto bpm = ble::decode_heart_rate_measurement(value);
  // The flags say how many bytes the value takes; a shorter value gives nothing.
  const bool sixteen_bit = !value.empty() && (value[0] & 0x01) != 0;
  FUZZ_CHECK(bpm.has_value() == (value.size() >= (sixteen_bit ? 3u : 2u)));
  if (!bpm) return 0;
  FUZZ_CHECK(sixteen_bit || *bpm <= 0xFF);

  const HeartRateSample sample{*bpm, 1'700'000'000'000, ble::device_id_text(address)};
  const Json published = parse_or_discarded(compact(to_json(sample)));
  FUZZ_CHECK(published.is_object());
  FUZZ_CHECK(published.at("bpm").get<std::uint16_t>() == sample.bpm);
  FUZZ_CHECK(published.at("timestamp_ms").get<std::uint64_t>() == sample.timestamp_ms);
  FUZZ_CHECK(published.at("device_id").get<std::string>() == sample.device_id);
  return 0;
}
