/*
 * Runs the session commands against a real SQLite file. The fixture's constructor records one
 * finished session through the recording's listener; answer then sends a command by name and waits
 * for its reply. The tests check the replies and also the files left behind: the exported CSV, the
 * stored settings and the database itself.
 */
#include "sessions/session_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include "sessions/sqlite/sqlite_session_store.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::sessions {
namespace {

// The commands over a real database file, with the recording's own store thread.
class SessionCommandsTest : public ::testing::Test {
protected:
  // Two samples of 60 and 64 bpm make one session, closed by the disconnect. The tests send
  // commands straight after this and expect to find it, so a command has to see the writes that
  // were queued before it.
  SessionCommandsTest() {
    auto& link = recording_->listener();
    link.status_changed({connection_state::subscribed, "A", std::nullopt});
    link.measured({60, 1'000, "A"}, {{std::nullopt, {1024}}, 1'000, "A"});
    link.measured({64, 2'000, "A"}, {{std::nullopt, {}}, 2'000, "A"});
    link.status_changed({connection_state::disconnected, std::nullopt, std::nullopt});
  }

  Result<Json> answer(std::string_view name, const Json& args = Json::object()) {
    const auto command = std::ranges::find(commands_, name, &Command::name);
    EXPECT_NE(command, commands_.end()) << name;
    // The reply comes through a callback, so a promise turns it into a value that this function
    // can return.
    std::promise<Result<Json>> answered;
    command->handler(args, [&answered](Result<Json> result) { answered.set_value(std::move(result)); });
    auto future = answered.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready) << name;
    return future.get();
  }
  // Takes the first entry of the list, so it suits tests that have just the constructor's session.
  std::int64_t only_session_id() { return answer("list_sessions").value().at(0).at("id").get<std::int64_t>(); }

  // Declared before recording_, so the folder exists before the openers below ask for its path and
  // outlives the recording that uses its files.
  testing::TemporaryFolder folder_;
  std::unique_ptr<SessionRecording> recording_ = std::make_unique<SessionRecording>(SessionPorts{
      [this] { return std::unique_ptr<SessionStore>{sqlite::SqliteSessionStore::open(folder_.path() / "s.sqlite3")}; },
      [this] { return Result<storage::SettingsFile>{storage::SettingsFile{folder_.path() / "sessions.json"}}; }});
  // Made from the recording, so it comes after it; the one test that resets recording_ sends no
  // command afterwards.
  std::vector<Command> commands_ = session_commands(*recording_);
};

TEST_F(SessionCommandsTest, TheListAndOneSessionShowWhatWasRecorded) {
  const auto list = answer("list_sessions");
  ASSERT_TRUE(list) << list.error().message;
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->at(0).at("avgBpm"), 62.0);
  EXPECT_EQ(list->at(0).at("minBpm"), 60);
  EXPECT_EQ(list->at(0).at("open"), false);

  const auto session = answer("get_session", {{"id", only_session_id()}});
  ASSERT_TRUE(session) << session.error().message;
  EXPECT_EQ(session->at("timesMs"), Json::parse("[1000, 2000]"));
  EXPECT_EQ(session->at("bpm"), Json::parse("[60, 64]"));
  // 1024 units become 1000.0 ms, and a sample without intervals gives null, not an empty list.
  EXPECT_EQ(session->at("rrMs"), Json::parse("[[1000.0], null]"));
}

TEST_F(SessionCommandsTest, ExportWritesTheCsvWholeAndAnUnwritablePathLeavesNothing) {
  const auto id = only_session_id();
  const auto path = folder_.path() / "out.csv";
  const auto exported = answer("export_session_csv", {{"id", id}, {"path", path.string()}});
  ASSERT_TRUE(exported) << exported.error().message;
  std::stringstream text;
  text << std::ifstream{path}.rdbuf();
  EXPECT_EQ(text.str(), "time,bpm,rr_ms\n1970-01-01T00:00:01.000Z,60,1000\n1970-01-01T00:00:02.000Z,64,\n");

  // In turn: a folder that does not exist, a path that is not absolute, and a path that names a
  // folder.
  const std::string refused[] = {(folder_.path() / "missing" / "out.csv").string(), "relative.csv",
                                 folder_.path().string() + "/"};
  for (const auto& bad : refused) {
    const auto failed = answer("export_session_csv", {{"id", id}, {"path", bad}});
    ASSERT_FALSE(failed) << bad;
    EXPECT_FALSE(failed.error().message.empty());
  }
  // Nothing but the one good export is left beside it, no temporary file either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder_.path()}, {}), 3)
      << "s.sqlite3, its -wal, out.csv";
  // The path is a good one here, so the refusals come from the id: first an unknown one, then one
  // given as text.
  EXPECT_FALSE(answer("export_session_csv", {{"id", id + 100}, {"path", path.string()}}));
  EXPECT_FALSE(answer("export_session_csv", {{"id", "1"}, {"path", path.string()}}));
}

TEST_F(SessionCommandsTest, DeleteRemovesTheSessionFromTheList) {
  const auto id = only_session_id();
  EXPECT_EQ(answer("delete_session", {{"id", id}}).value().at("deleted"), true);
  // Deleting a session that is already gone is still answered as a success, with false.
  EXPECT_EQ(answer("delete_session", {{"id", id}}).value().at("deleted"), false);
  EXPECT_TRUE(answer("list_sessions").value().empty());
}

TEST_F(SessionCommandsTest, SettingsAreKeptOnDiskAndAnswerWithTheDatabasesState) {
  auto set = answer("set_session_settings", {{"retentionDays", 90}, {"maxHeartRate", 181}, {"age", nullptr}});
  ASSERT_TRUE(set) << set.error().message;
  EXPECT_EQ(set->at("retentionDays"), 90);
  EXPECT_EQ(set->at("database").at("access"), "writable");
  // 10 is not an accepted retention. The refused call also leaves out maxHeartRate, and 181 must
  // still be there on the next line.
  EXPECT_FALSE(answer("set_session_settings", {{"retentionDays", 10}}));
  EXPECT_EQ(answer("get_session_settings").value().at("maxHeartRate"), 181);
  std::stringstream stored;
  stored << std::ifstream{folder_.path() / "sessions.json"}.rdbuf();
  EXPECT_EQ(Json::parse(stored.str()).at("retentionDays"), 90);
}

TEST_F(SessionCommandsTest, EndingTheRecordingClosesAndCommitsTheOpenSession) {
  // The constructor's disconnect ended the first session, so this sample begins a second one,
  // which nothing closes before the reset.
  recording_->listener().measured({70, 10'000, "A"}, {{}, 10'000, "A"});
  // The destructor has to finish the queued writes and let go of the file before it returns, since
  // the next line opens that file again.
  recording_.reset();
  auto store = sqlite::SqliteSessionStore::open(folder_.path() / "s.sqlite3");
  const auto list = store->list_sessions().value();
  ASSERT_EQ(list.size(), 2u);
  // The newest session is listed first, so this is the one the reset had to close.
  EXPECT_EQ(list[0].sample_count, 1u);
  EXPECT_FALSE(list[0].open);
}

}  // namespace
}  // namespace vantrel::sessions
