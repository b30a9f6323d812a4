/*
 * Checks the CSV text of a session: UTC timestamps, and one row per sample with its RR intervals
 * joined by spaces.
 */
#include "sessions/session_csv.hpp"

#include <gtest/gtest.h>

namespace vantrel::sessions {
namespace {

TEST(SessionCsv, TimesAreUtcWithMilliseconds) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1'798'013'221'123, "2026-12-23T08:07:01.123Z"},
      {951'782'400'005, "2000-02-29T00:00:00.005Z"},
  };
  for (const auto& [time_ms, text] : cases) EXPECT_EQ(utc_time_text(time_ms), text) << time_ms;
}

TEST(SessionCsv, OneRowPerSampleWithItsRrIntervalsInMilliseconds) {
  SessionDetail session;
  // Intervals are in 1/1024 second: 1024 gives 1000 ms, and 800 gives 781.25, printed as 781. The
  // energy value 5 has no column.
  session.samples = {{0, 61, std::nullopt, {}}, {1'000, 62, 5, {1024, 800}}, {2'000, 63, std::nullopt, {512}}};
  EXPECT_EQ(session_csv(session),
            "time,bpm,rr_ms\n"
            "1970-01-01T00:00:00.000Z,61,\n"
            "1970-01-01T00:00:01.000Z,62,1000 781\n"
            "1970-01-01T00:00:02.000Z,63,500\n");
}

}  // namespace
}  // namespace vantrel::sessions
