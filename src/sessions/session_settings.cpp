/*
 * Converts the history settings to and from JSON by two paths that share one set of checks. A
 * page's request is read strictly: the first bad field refuses the whole. Stored settings go
 * through that same check one key at a time, so whatever passes is kept and the rest stays unset.
 * The retention choice then becomes the cutoff time before which sessions are removed.
 */
#include "sessions/session_settings.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace vantrel::sessions {
namespace {

constexpr std::array retention_choices{30, 90, 365};

struct Range {
  const char* key;
  int low;
  int high;
};
constexpr Range max_heart_rate_range{"maxHeartRate", 100, 240};
constexpr Range age_range{"age", 5, 110};

bool is_retention_choice(int days) {
  return std::find(retention_choices.begin(), retention_choices.end(), days) != retention_choices.end();
}

// An unset value is written as an explicit null, so the page finds all three keys in every answer.
Json optional_json(const std::optional<int>& value) { return value ? Json(*value) : Json(nullptr); }

// The field as an integer in its range, none for null or missing; an error for anything else.
Result<std::optional<int>> bounded_field(const Json& value, const Range& range) {
  const auto found = value.find(range.key);
  if (found == value.end() || found->is_null()) return std::optional<int>{};
  if (!found->is_number_integer()) return Error{std::string{range.key} + " 必须是整数"};
  // Compared as 64 bits and narrowed only once in range: 4294967396 cut to a 32-bit int first
  // would become 100 and pass as a heart rate.
  const auto number = found->get<std::int64_t>();
  if (number < range.low || number > range.high) {
    return Error{std::string{range.key} + " 必须在 " + std::to_string(range.low) + " 到 " +
                 std::to_string(range.high) + " 之间"};
  }
  return std::optional{static_cast<int>(number)};
}

}  // namespace

Json session_settings_json(const SessionSettings& settings) {
  return Json{{"retentionDays", optional_json(settings.retention_days)},
              {"maxHeartRate", optional_json(settings.max_heart_rate)},
              {"age", optional_json(settings.age)}};
}

Result<SessionSettings> session_settings_from_page(const Json& value) {
  if (!value.is_object()) return Error{"记录设置必须是对象"};
  SessionSettings settings;
  if (const auto days = value.find("retentionDays"); days != value.end() && !days->is_null()) {
    if (!days->is_number_integer() || !is_retention_choice(days->get<int>())) {
      return Error{"retentionDays 只能是 null、30、90 或 365"};
    }
    settings.retention_days = days->get<int>();
  }
  auto max_heart_rate = bounded_field(value, max_heart_rate_range);
  if (!max_heart_rate) return std::move(max_heart_rate).error();
  auto age = bounded_field(value, age_range);
  if (!age) return std::move(age).error();
  settings.max_heart_rate = *max_heart_rate;
  settings.age = *age;
  return settings;
}

SessionSettings SessionSettingsRecord::from_stored(const Json& stored) {
  SessionSettings settings;
  if (!stored.is_object()) return settings;
  // Field by field, so that one bad value costs only itself.
  for (const auto* key : {"retentionDays", "maxHeartRate", "age"}) {
    const auto found = stored.find(key);
    if (found == stored.end()) continue;
    // The object holds this key alone, so the two missing fields read as none and a refusal can
    // only concern this one. With a stored retention of 45 and a maximum of 190, the first is
    // skipped and 190 is kept.
    const auto read = session_settings_from_page(Json{{key, *found}});
    if (!read) continue;
    // Copied only when set: each round's result has the other fields empty, and plain assignment
    // would wipe what earlier rounds read.
    if (read->retention_days) settings.retention_days = read->retention_days;
    if (read->max_heart_rate) settings.max_heart_rate = read->max_heart_rate;
    if (read->age) settings.age = read->age;
  }
  return settings;
}

std::optional<std::uint64_t> retention_cutoff_ms(const SessionSettings& settings, std::uint64_t now_ms) {
  if (!settings.retention_days) return std::nullopt;
  // Widened before multiplying, since 30 days are already 2,592,000,000 ms, more than a 32-bit int
  // holds.
  const auto kept_ms = static_cast<std::uint64_t>(*settings.retention_days) * 24 * 60 * 60 * 1000;
  // A clock earlier than the kept span gives 0 instead of wrapping round to a huge cutoff that
  // would match every session.
  return now_ms > kept_ms ? now_ms - kept_ms : 0;
}

}  // namespace vantrel::sessions
