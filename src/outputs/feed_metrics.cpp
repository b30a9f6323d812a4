/*
 * Writes the feed's state as Prometheus text, one block of lines for each metric. metrics_text
 * first decides which values exist at this moment, then add_metric appends the blocks to one
 * string. A missing value is carried as an empty optional, never as 0, which a dashboard would
 * draw as a real reading.
 */
#include "outputs/feed_metrics.hpp"

#include <optional>
#include <string_view>

namespace vantrel::outputs {
namespace {

// Without a value the HELP and TYPE lines still appear and only the value line is left out, so the
// metric stays known between readings. A rate of 72 ends the block with "vantrel_heart_rate_bpm
// 72".
void add_metric(std::string& text, std::string_view name, std::string_view type,
                std::string_view help, std::optional<std::uint64_t> value) {
  text.append("# HELP ").append(name).append(" ").append(help).append("\n");
  text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
  if (value) text.append(name).append(" ").append(std::to_string(*value)).append("\n");
}

}  // namespace

std::string metrics_text(const FeedLatest& latest) {
  const bool live = latest.connected() && latest.sample;
  std::optional<std::uint64_t> bpm;
  std::optional<std::uint64_t> rr_interval;
  if (live) bpm = latest.sample->bpm;
  // May still be empty on a live link, when the sensor has sent no interval yet.
  if (live) rr_interval = latest.last_rr_interval_ms;
  std::optional<std::uint64_t> battery;
  // Not tied to the link: the last level read is still reported after a disconnect.
  if (latest.battery_level) battery = *latest.battery_level;

  std::string text;
  add_metric(text, "vantrel_heart_rate_bpm", "gauge", "The latest heart rate, in beats per minute.", bpm);
  add_metric(text, "vantrel_rr_interval_milliseconds", "gauge",
             "The latest interval between two beats, in milliseconds.", rr_interval);
  add_metric(text, "vantrel_battery_level_percent", "gauge", "The sensor's battery level as last read.",
             battery);
  add_metric(text, "vantrel_sensor_connected", "gauge", "1 while a sensor's heart rate is live, else 0.",
             latest.connected() ? 1 : 0);
  add_metric(text, "vantrel_samples_received_total", "counter",
             "Heart-rate samples received since the app started.", latest.samples_received);
  return text;
}

}  // namespace vantrel::outputs
