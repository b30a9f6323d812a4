#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/records.hpp"

namespace vantrel::outputs {

// What the live feed knows: the link as last told, the latest sample, the battery.
struct FeedLatest {
  std::string state = connection_state::disconnected;
  std::optional<std::string> device_id;
  std::optional<HeartRateSample> sample;
  // The RR intervals of the latest sample, in whole milliseconds, as the sensor sent them.
  std::vector<std::uint32_t> rr_intervals_ms;
  // The last RR interval of this link: a sensor leaves them out of some measurements.
  std::optional<std::uint32_t> last_rr_interval_ms;
  std::optional<std::uint8_t> battery_level;
  std::uint64_t samples_received = 0;
  // The floating card's look as the pages last told it, for the overlay to take on.
  std::optional<Json> card_style;

  bool connected() const { return state == connection_state::subscribed; }
};

// The feed's two messages, the same on the event stream and the WebSocket:
//   {"type":"sample","bpm":72,"rrIntervalsMs":[812],"timestampMs":…,"deviceId":"…"}
//   {"type":"link","connected":true,"state":"Subscribed","deviceId":"…"|null}
Json sample_message(const HeartRateSample& sample, const std::vector<std::uint32_t>& rr_intervals_ms);
Json link_message(const FeedLatest& latest);

// The overlay's own message, the card's look: {"type":"style","style":{…}}.
Json style_message(const Json& style);

// What /latest.json answers: {"link": <link message>, "sample": <sample message>|null,
// "batteryLevel": 0–100|null, "samplesReceived": n}.
Json latest_json(const FeedLatest& latest);

// What a client is sent first on connecting: the card's look when known, where the link stands,
// then the latest sample of a live link, so an overlay shows the value at once instead of at the
// next beat.
std::vector<std::string> greeting_messages(const FeedLatest& latest);

// One message as an event of the event stream. The first event also asks the browser to come
// back within two seconds when the stream ends (the app restarting).
std::string event_stream_event(std::string_view message);
std::string event_stream_opening();

// The whole milliseconds of each RR interval, as the sensor sent them in 1/1024 s.
std::vector<std::uint32_t> rr_intervals_in_ms(const std::vector<std::uint16_t>& intervals_1024);

}  // namespace vantrel::outputs
