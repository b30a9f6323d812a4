/*
 * Shapes session records and the store's state as JSON for a page. A session's detail nests its
 * summary beside parallel arrays, where one index refers to the same sample in each, followed by
 * the gaps as separate objects. Absent optional values become null, so their keys are always
 * there.
 */
#include "sessions/session_json.hpp"

#include <cmath>

#include "core/records.hpp"

namespace vantrel::sessions {
namespace {

template <typename T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

const char* access_name(StoreAccess access) {
  switch (access) {
    case StoreAccess::writable: return "writable";
    case StoreAccess::read_only: return "readOnly";
    case StoreAccess::unavailable: return "unavailable";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn about an enumerator left without a name.
  return "unavailable";
}

}  // namespace

Json to_json(const SessionSummary& summary) {
  // The average is rounded to one decimal: 71.26 becomes 712.6, then 713, then 71.3.
  return Json{{"id", summary.id},
              {"startedMs", summary.started_ms},
              {"endedMs", summary.ended_ms},
              {"open", summary.open},
              {"deviceId", summary.device_id},
              {"deviceName", optional_json(summary.device_name)},
              {"battery", summary.battery_level ? Json(int{*summary.battery_level}) : Json(nullptr)},
              {"manufacturer", optional_json(summary.manufacturer)},
              {"model", optional_json(summary.model)},
              {"firmware", optional_json(summary.firmware)},
              {"sampleCount", summary.sample_count},
              {"avgBpm", std::round(summary.average_bpm * 10) / 10},
              {"minBpm", summary.min_bpm},
              {"maxBpm", summary.max_bpm}};
}

Json to_json(const SessionDetail& session) {
  // Columns, not one object per sample: a long session's answer stays a fraction of the size.
  Json times = Json::array(), bpm = Json::array(), rr = Json::array();
  for (const auto& sample : session.samples) {
    times.push_back(sample.time_ms);
    bpm.push_back(sample.bpm);
    if (sample.rr_intervals_1024.empty()) {
      // Null holds the place of a sample without intervals; skipping it would shift later entries
      // of `rr` against `times` and `bpm`.
      rr.push_back(nullptr);
      continue;
    }
    Json intervals = Json::array();
    for (const auto interval : sample.rr_intervals_1024) {
      // Two decimals are kept: 833.984 becomes 83398.4, then 83398, then 833.98.
      intervals.push_back(std::round(rr_interval_ms(interval) * 100) / 100);
    }
    rr.push_back(std::move(intervals));
  }
  Json gaps = Json::array();
  for (const auto& gap : session.gaps) gaps.push_back(Json{{"fromMs", gap.from_ms}, {"toMs", gap.to_ms}});
  return Json{{"summary", to_json(session.summary)},
              {"timesMs", std::move(times)},
              {"bpm", std::move(bpm)},
              {"rrMs", std::move(rr)},
              {"gaps", std::move(gaps)}};
}

Json to_json(const StoreState& state) {
  return Json{{"access", access_name(state.access)},
              {"problem", optional_json(state.problem)},
              {"location", state.location}};
}

}  // namespace vantrel::sessions
