/*
 * Checks two ways of reading session settings from JSON: a page's choice is refused whole for one
 * bad field, while a stored file loses just its bad fields. It also checks the cutoff time worked
 * out from the retention days.
 */
#include "sessions/session_settings.hpp"

#include <gtest/gtest.h>

namespace vantrel::sessions {
namespace {

struct PageCase {
  const char* json;
  bool accepted;
  // Compared only for accepted cases; refused ones leave it empty.
  SessionSettings settings;
};

TEST(SessionSettings, APagesChoiceIsTakenWholeOrRefusedWithTheReason) {
  // Retention is a set of choices, not a range: 30 and 365 pass but 31 does not.
  const PageCase cases[] = {
      {R"({"retentionDays": null, "maxHeartRate": null, "age": null})", true, {}},
      {R"({})", true, {}},
      {R"({"retentionDays": 30})", true, {30, std::nullopt, std::nullopt}},
      {R"({"retentionDays": 365, "maxHeartRate": 185, "age": 40})", true, {365, 185, 40}},
      {R"({"retentionDays": 31})", false, {}},
      {R"({"retentionDays": "30"})", false, {}},
      {R"({"maxHeartRate": 99})", false, {}},
      {R"({"maxHeartRate": 241})", false, {}},
      {R"({"maxHeartRate": 180.5})", false, {}},
      {R"({"age": 4})", false, {}},
      {R"({"age": 111})", false, {}},
      {R"([])", false, {}},
  };
  for (const auto& c : cases) {
    const auto read = session_settings_from_page(Json::parse(c.json));
    EXPECT_EQ(read.ok(), c.accepted) << c.json;
    if (read) {
      EXPECT_EQ(*read, c.settings) << c.json;
    } else {
      EXPECT_FALSE(read.error().message.empty());
    }
  }
}

TEST(SessionSettings, AStoredFileKeepsEveryGoodFieldAndDropsOnlyTheBadOnes) {
  // Retention 7 is a number but not an accepted choice, so it is dropped like the text age.
  const auto stored = Json::parse(R"({"retentionDays": 7, "maxHeartRate": 190, "age": "old"})");
  EXPECT_EQ(SessionSettingsRecord::from_stored(stored), (SessionSettings{std::nullopt, 190, std::nullopt}));
  EXPECT_EQ(SessionSettingsRecord::from_stored(Json::parse("42")), SessionSettings{});
  const SessionSettings all{90, 200, 30};
  EXPECT_EQ(SessionSettingsRecord::from_stored(session_settings_json(all)), all);
}

TEST(SessionSettings, TheRetentionCutoffIsThatManyDaysBeforeNow) {
  constexpr std::uint64_t day_ms = 24ull * 60 * 60 * 1000;
  EXPECT_EQ(retention_cutoff_ms({}, 1000 * day_ms), std::nullopt);
  EXPECT_EQ(retention_cutoff_ms({30, {}, {}}, 1000 * day_ms), 970 * day_ms);
  // Going 365 days back from day 10 would wrap an unsigned time round to a huge cutoff, so the
  // result stops at 0.
  EXPECT_EQ(retention_cutoff_ms({365, {}, {}}, 10 * day_ms), 0u);
}

}  // namespace
}  // namespace vantrel::sessions
