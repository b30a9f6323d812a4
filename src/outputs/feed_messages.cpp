/*
 * Builds the JSON and event stream texts of the live feed from a FeedLatest or a single sample.
 * The sample and link messages are the building blocks: they are sent alone as things happen,
 * nested in the full snapshot, and repeated in the greeting of a new client. Keeping one builder
 * for each gives clients the same shape everywhere.
 */
#include "outputs/feed_messages.hpp"

#include <cmath>

namespace vantrel::outputs {

Json sample_message(const HeartRateSample& sample, const std::vector<std::uint32_t>& rr_intervals_ms) {
  return Json{{"type", "sample"},
              {"bpm", sample.bpm},
              {"rrIntervalsMs", rr_intervals_ms},
              {"timestampMs", sample.timestamp_ms},
              {"deviceId", sample.device_id}};
}

Json link_message(const FeedLatest& latest) {
  return Json{{"type", "link"},
              {"connected", latest.connected()},
              {"state", latest.state},
              {"deviceId", latest.device_id ? Json(*latest.device_id) : Json(nullptr)}};
}

Json style_message(const Json& style) { return Json{{"type", "style"}, {"style", style}}; }

Json latest_json(const FeedLatest& latest) {
  // The sample stays here after the link has ended; a reader tells from "connected" in the link
  // part whether it is live.
  return Json{
      {"link", link_message(latest)},
      {"sample", latest.sample ? sample_message(*latest.sample, latest.rr_intervals_ms) : Json(nullptr)},
      {"batteryLevel", latest.battery_level ? Json(*latest.battery_level) : Json(nullptr)},
      {"samplesReceived", latest.samples_received}};
}

// The order matters to a client that applies messages as they come: look, link, then value. The
// link message is always there, so the list is never empty.
std::vector<std::string> greeting_messages(const FeedLatest& latest) {
  std::vector<std::string> messages;
  if (latest.card_style) messages.push_back(compact(style_message(*latest.card_style)));
  messages.push_back(compact(link_message(latest)));
  if (latest.connected() && latest.sample) {
    messages.push_back(compact(sample_message(*latest.sample, latest.rr_intervals_ms)));
  }
  return messages;
}

// A compact JSON text has no line break, so one data line carries it whole.
std::string event_stream_event(std::string_view message) {
  std::string event;
  // The 8 is the length of "data: " (6) plus the two line breaks (2); the empty line they make
  // ends the event.
  event.reserve(message.size() + 8);
  event.append("data: ").append(message).append("\n\n");
  return event;
}

std::string event_stream_opening() { return "retry: 2000\n\n"; }

// Keeps order and count, zeros included. An interval of 831 is 811.5 ms and comes out as 812.
std::vector<std::uint32_t> rr_intervals_in_ms(const std::vector<std::uint16_t>& intervals_1024) {
  std::vector<std::uint32_t> intervals;
  intervals.reserve(intervals_1024.size());
  for (const auto interval : intervals_1024) {
    intervals.push_back(static_cast<std::uint32_t>(std::lround(rr_interval_ms(interval))));
  }
  return intervals;
}

}  // namespace vantrel::outputs
