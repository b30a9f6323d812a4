#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::sessions {

// One recorded measurement: its time (ms since the Unix epoch), its rate, and what the sensor
// sent beside it (RR intervals in 1/1024 s, energy expended in kJ).
struct RecordedSample {
  std::uint64_t time_ms = 0;
  std::uint16_t bpm = 0;
  std::optional<std::uint16_t> energy_expended_kj;
  std::vector<std::uint16_t> rr_intervals_1024;

  bool operator==(const RecordedSample&) const = default;
};

// A stretch without samples inside a session: the link dropped and came back.
struct SessionGap {
  std::uint64_t from_ms = 0;
  std::uint64_t to_ms = 0;

  bool operator==(const SessionGap&) const = default;
};

// What the list of sessions shows of one, with the sensor's facts read during it.
struct SessionSummary {
  std::int64_t id = 0;
  std::uint64_t started_ms = 0;
  // The last sample's time.
  std::uint64_t ended_ms = 0;
  // Still being recorded.
  bool open = false;
  std::string device_id;
  std::optional<std::string> device_name;
  std::optional<std::uint8_t> battery_level;
  std::optional<std::string> manufacturer;
  std::optional<std::string> model;
  std::optional<std::string> firmware;
  std::uint64_t sample_count = 0;
  double average_bpm = 0;
  std::uint16_t min_bpm = 0;
  std::uint16_t max_bpm = 0;

  bool operator==(const SessionSummary&) const = default;
};

// One session whole.
struct SessionDetail {
  SessionSummary summary;
  std::vector<RecordedSample> samples;
  std::vector<SessionGap> gaps;
};

}  // namespace vantrel::sessions
