#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "sessions/kept_settings.hpp"

namespace vantrel::sessions {

// How long sessions are kept, and what the heart-rate zones are reckoned from.
struct SessionSettings {
  // Days a session is kept after it started; none keeps everything.
  std::optional<int> retention_days;
  // The user's maximum heart rate, or their age to reckon it from; neither gives a default.
  std::optional<int> max_heart_rate;
  std::optional<int> age;

  bool operator==(const SessionSettings&) const = default;
};

// {"retentionDays": null | 30 | 90 | 365, "maxHeartRate": int | null, "age": int | null}.
Json session_settings_json(const SessionSettings& settings);

// What a page asks for: each field checked (retention one of the choices, a maximum heart rate
// of 100 to 240, an age of 5 to 110), refused whole with the reason.
Result<SessionSettings> session_settings_from_page(const Json& value);

struct SessionSettingsRecord {
  static constexpr std::string_view log_tag = "[sessions] ";
  static Json to_json(const SessionSettings& settings) { return session_settings_json(settings); }
  // A field that is missing or not valid reads as its default.
  static SessionSettings from_stored(const Json& stored);
};

class SessionSettingsStore : public KeptSettings<SessionSettings, SessionSettingsRecord> {
public:
  static constexpr std::string_view file_name = "sessions.json";

  using KeptSettings::KeptSettings;
};

// The first moment, in ms since the Unix epoch, of the sessions kept at `now_ms`; none when
// everything is kept.
std::optional<std::uint64_t> retention_cutoff_ms(const SessionSettings& settings, std::uint64_t now_ms);

}  // namespace vantrel::sessions
