/*
 * Writes a recorded session as CSV text, building each row's time by splitting the millisecond
 * count into a calendar date and a time of day.
 */
#include "sessions/session_csv.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/records.hpp"

namespace vantrel::sessions {

std::string utc_time_text(std::uint64_t time_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> moment{milliseconds{time_ms}};
  // Floored to midnight, so the remainder is the time within that day: 61007 ms gives 1970-01-01
  // and 00:01:01.007.
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  // Milliseconds go in before the zone letter.
  std::string result{text};
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(time.subseconds().count()));
  // Position size - 1 is the final Z, so "00:01:01Z" becomes "00:01:01.007Z".
  result.insert(result.size() - 1, fraction);
  return result;
}

std::string session_csv(const SessionDetail& session) {
  std::string csv = "time,bpm,rr_ms\n";
  // A row without intervals takes about 30 bytes (24 for the time), so 40 leaves room for a couple
  // and limits regrowth; longer rows still fit, as the string grows.
  csv.reserve(session.samples.size() * 40);
  for (const auto& sample : session.samples) {
    csv += utc_time_text(sample.time_ms);
    csv += ',';
    csv += std::to_string(sample.bpm);
    csv += ',';
    for (std::size_t at = 0; at < sample.rr_intervals_1024.size(); ++at) {
      if (at > 0) csv += ' ';
      csv += std::to_string(std::lround(rr_interval_ms(sample.rr_intervals_1024[at])));
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace vantrel::sessions
