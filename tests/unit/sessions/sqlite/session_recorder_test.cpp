/*
 * Drives the recorder with the calls a link makes and looks at what reaches a real SQLite file.
 * The calls only queue work on an io_context, which runs when a test calls written() or
 * sessions(), so the tests decide when the writes happen. A table of cases then varies what comes
 * between two samples and counts the sessions that result.
 */
#include "sessions/session_recorder.hpp"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include "sessions/sqlite/sqlite_session_store.hpp"
#include "unit/sessions/sqlite/sqlite_file.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::sessions {
namespace {

constexpr std::uint64_t minute_ms = 60'000;

// The recorder against a real database file; the writer's executor is run by the test, so that
// what reached the disk can be looked at between the link's calls.
class SessionRecorderTest : public ::testing::Test {
public:
  void sample(const std::string& device, std::uint64_t time_ms, std::uint16_t bpm,
              std::vector<std::uint16_t> rr = {}) {
    // Time and device go into both halves of the measurement, so the two always agree.
    recorder_.measured({bpm, time_ms, device}, {{std::nullopt, std::move(rr)}, time_ms, device});
  }
  void status(const char* state, std::optional<std::string> device) {
    recorder_.status_changed({state, std::move(device), std::nullopt});
  }
  // A disconnect that still names its device is a drop that may be reconnected; one without a
  // device, as below, is the user's own and ends the session.
  void drop(const std::string& device) { status(connection_state::disconnected, device); }
  void user_disconnect() { status(connection_state::disconnected, std::nullopt); }
  void link_up(const std::string& device) { status(connection_state::subscribed, device); }
  void written() {
    // run() leaves the io_context stopped once its work is done, and a stopped one does nothing on
    // a later run(), so restart() has to come first.
    writer_.restart();
    writer_.run();
  }
  std::vector<SessionSummary> sessions() {
    // Without this the list would miss whatever the calls so far have only queued.
    written();
    auto list = store_->list_sessions();
    EXPECT_TRUE(list);
    return list ? *list : std::vector<SessionSummary>{};
  }
  SessionDetail detail(std::int64_t id) { return store_->session(id).value(); }

  testing::TemporaryFolder folder_;
  std::filesystem::path file_ = folder_.path() / "sessions.sqlite3";
  std::unique_ptr<SessionStore> store_ = sqlite::SqliteSessionStore::open(file_);
  asio::io_context writer_;
  int sessions_begun_ = 0;
  // Declared last because it takes the store and the writer's executor, so it is also destroyed
  // before them.
  SessionRecorder recorder_{*store_, writer_.get_executor(), [this] { ++sessions_begun_; }};
};

TEST_F(SessionRecorderTest, NothingIsWrittenOnTheLinksThreadAndEachWriteCommitsEverythingQueued) {
  link_up("A");
  sample("A", 1'000, 60, {1000});
  sample("A", 2'000, 62);
  // Not yet run: the link's calls only queued.
  EXPECT_TRUE(store_->list_sessions().value().empty());
  written();
  // Two samples on one link begin one session, so the callback has run once.
  EXPECT_EQ(sessions_begun_, 1);
  // Committed: with the store gone without closing anything, as a killed process leaves it, the
  // file holds both samples.
  store_.reset();
  EXPECT_EQ(testing::SqliteFile{file_}.value("SELECT count(*) FROM samples"), "2");
}

TEST_F(SessionRecorderTest, ADropThatIsReconnectedStaysOneSessionWithTheGapRecorded) {
  link_up("A");
  sample("A", 1'000, 60);
  sample("A", 2'000, 61);
  drop("A");
  written();
  link_up("A");
  // This comes 28 seconds after the last sample, so the session goes on and the time between
  // becomes the gap from 2'000 to 30'000.
  sample("A", 30'000, 70);
  user_disconnect();
  sample("A", 100'000, 80);  // A later link: a new session.

  const auto list = sessions();
  ASSERT_EQ(list.size(), 2u);
  // The list is newest first, so the earlier session is at index 1.
  const auto first = detail(list[1].id);
  EXPECT_FALSE(first.summary.open);
  EXPECT_EQ(first.samples.size(), 3u);
  EXPECT_EQ(first.gaps, (std::vector<SessionGap>{{2'000, 30'000}}));
  EXPECT_EQ(first.summary.ended_ms, 30'000u);
  EXPECT_TRUE(list[0].open);
  EXPECT_EQ(list[0].started_ms, 100'000u);
}

struct SplitCase {
  const char* name;
  // Runs after A's sample at 1'000 and before the next sample. The table's lambdas call the
  // fixture's helpers from outside the class, which is why those are public.
  std::function<void(SessionRecorderTest&)> between;
  std::string next_device;
  std::uint64_t next_time_ms;
  std::size_t sessions;
};

class SessionSplits : public SessionRecorderTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SessionSplits, ASessionEndsOnlyWhereTheLinkTrulyEnded) {
  const auto& c = GetParam();
  link_up("A");
  sample("A", 1'000, 60);
  c.between(*this);
  sample(c.next_device, c.next_time_ms, 70);
  EXPECT_EQ(sessions().size(), c.sessions) << c.name;
}

// The reconnection window is five minutes, its end included. With the last sample at 1'000, one at
// 301'000 continues the session and one at 301'001 begins another. A change of sensor splits the
// session with or without a status call.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionSplits,
    ::testing::Values(
        SplitCase{"next sample", [](auto&) {}, "A", 2'000, 1},
        SplitCase{"reconnected within the window", [](auto& t) { t.drop("A"); }, "A",
                  1'000 + 5 * minute_ms, 1},
        SplitCase{"reconnected after the reconnection gave up",
                  [](auto& t) { t.drop("A"); }, "A", 1'001 + 5 * minute_ms, 2},
        SplitCase{"the user disconnected", [](auto& t) { t.user_disconnect(); }, "A", 2'000, 2},
        SplitCase{"another sensor linked", [](auto& t) { t.link_up("B"); }, "B", 2'000, 2},
        SplitCase{"another sensor's sample", [](auto&) {}, "B", 2'000, 2},
        SplitCase{"the same sensor's link again", [](auto& t) { t.link_up("A"); }, "A", 2'000, 1}),
    [](const auto& info) {
      std::string name = info.param.name;
      // gtest takes only letters, digits and underscores in these names, so spaces and the
      // apostrophe are replaced. The cast is needed because isalnum is undefined for a negative
      // char.
      for (auto& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(SessionRecorderTest, TheSensorsFactsReadBeforeItsFirstSampleAreKeptWithItsSession) {
  link_up("A");
  // No sample has begun a session yet, so the recorder has to hold these facts until one does.
  recorder_.battery_read({"A", 77});
  recorder_.device_info_read({"A", "Maker", "H9", "Chest", "2.0"});
  recorder_.battery_read({"B", 10});  // Another sensor's: not this session's.
  sample("A", 1'000, 60);
  const auto list = sessions();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].battery_level, 77);
  EXPECT_EQ(list[0].manufacturer, "Maker");
  EXPECT_EQ(list[0].firmware, "2.0");
}

TEST_F(SessionRecorderTest, FinishingClosesTheOpenSessionWithEverythingQueued) {
  link_up("A");
  sample("A", 1'000, 60);
  sample("A", 2'000, 64);
  // Nothing has run the writer yet, so both samples are still queued when the session is told to
  // close.
  recorder_.finish();
  const auto list = sessions();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list[0].open);
  EXPECT_EQ(list[0].sample_count, 2u);
}

TEST_F(SessionRecorderTest, AStoreThatCannotWriteCostsTheLinkNothing) {
  testing::TemporaryFolder other;
  // The folders in this path do not exist, so the store opens as unavailable.
  auto broken = sqlite::SqliteSessionStore::open(other.path() / "no" / "such" / "file");
  SessionRecorder recorder{*broken, writer_.get_executor()};
  // These calls return nothing to check; the test is that neither they nor the queued writes throw
  // or crash when the store cannot write.
  recorder.measured({60, 1'000, "A"}, {{}, 1'000, "A"});
  recorder.status_changed({connection_state::disconnected, std::nullopt, std::nullopt});
  written();
  EXPECT_EQ(broken->state().access, StoreAccess::unavailable);
}

}  // namespace
}  // namespace vantrel::sessions
