/*
 * Checks the SQLite store by writing through it and reading back, either through a store or by
 * opening the file with SQLite directly. Most tests record the same three samples and then append,
 * close, delete or reopen. Inner scopes end a store's life before the file is opened again,
 * because a store that can write keeps other openers out. Other tests prepare the file first, with
 * an older or newer version, a trigger that refuses rows, or bytes that are no database, and check
 * which access the store reports.
 */
#include "sessions/sqlite/sqlite_session_store.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "sessions/sqlite/session_schema.hpp"
#include "unit/sessions/sqlite/sqlite_file.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::sessions::sqlite {
namespace {

using testing::SqliteFile;

class SqliteSessionStoreTest : public ::testing::Test {
protected:
  std::filesystem::path file() const { return folder_.path() / "sessions.sqlite3"; }
  std::unique_ptr<SqliteSessionStore> open() { return SqliteSessionStore::open(file()); }

  // A session of three samples, the second with two RR intervals and energy, the last with one.
  std::int64_t record_three(SqliteSessionStore& store, const std::string& device = "AA:BB") {
    auto id = store.begin_session(1'000'000, device, "Strap");
    EXPECT_TRUE(id) << id.error().message;
    // Each figure comes from a different sample: the first has the minimum, the second the maximum
    // and the last the end time. The sum is 240, so the average is exactly 80.
    const std::vector<RecordedSample> samples{
        {1'000'000, 70, std::nullopt, {}},
        {1'001'000, 90, 12, {800, 820}},
        {1'002'500, 80, std::nullopt, {1024}},
    };
    // The gap runs between the times of the second and third samples.
    const std::vector<SessionGap> gaps{{1'001'000, 1'002'500}};
    EXPECT_TRUE(store.append(*id, samples, gaps));
    return *id;
  }

  // Each session's row as another reader of the file sees it once the store is gone: open,
  // samples, their sum, minimum and maximum, end.
  std::string rows_as_read() const {
    // value() returns just one column of one row, so group_concat joins the sessions into one
    // text, in id order. The minimum and maximum use %s because SQLite prints NULL as nothing
    // there, while %d would print 0.
    SqliteFile sqlite{file()};
    return sqlite.value(
        "SELECT group_concat(format('%d %d %d %s %s %d', open, sample_count, bpm_sum, bpm_min, "
        "bpm_max, ended_ms), '; ') FROM (SELECT * FROM sessions ORDER BY id)");
  }

  testing::TemporaryFolder folder_;
};

TEST_F(SqliteSessionStoreTest, ANewFileGetsTheSchemaAtThisVersionInWalMode) {
  {
    // The scope closes the store, so that the file can be opened apart below.
    auto store = open();
    EXPECT_EQ(store->state().access, StoreAccess::writable);
    EXPECT_FALSE(store->state().problem);
  }
  SqliteFile sqlite{file()};
  EXPECT_EQ(sqlite.value("PRAGMA user_version"), std::to_string(current_schema_version()));
  EXPECT_EQ(sqlite.value("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM sqlite_master WHERE name IN ('sessions','samples','gaps')"), "3");
}

TEST_F(SqliteSessionStoreTest, SamplesComeBackAsStoredWithTheSessionsStatistics) {
  auto store = open();
  const auto id = record_three(*store);
  ASSERT_TRUE(store->note_battery(id, 87));
  ASSERT_TRUE(store->note_device_info(id, {"AA:BB", "Maker", "H9", "Chest", "1.2"}));

  auto session = store->session(id);
  ASSERT_TRUE(session) << session.error().message;
  const auto& summary = session->summary;
  EXPECT_EQ(summary.started_ms, 1'000'000u);
  // The session is still open, so its end is the time of its last sample so far.
  EXPECT_EQ(summary.ended_ms, 1'002'500u);
  EXPECT_TRUE(summary.open);
  EXPECT_EQ(summary.device_name, "Strap");
  EXPECT_EQ(summary.battery_level, 87);
  EXPECT_EQ(summary.model, "H9");
  EXPECT_EQ(summary.sample_count, 3u);
  EXPECT_DOUBLE_EQ(summary.average_bpm, 80.0);
  EXPECT_EQ(summary.min_bpm, 70);
  EXPECT_EQ(summary.max_bpm, 90);
  ASSERT_EQ(session->samples.size(), 3u);
  EXPECT_EQ(session->samples[1], (RecordedSample{1'001'000, 90, 12, {800, 820}}));
  EXPECT_EQ(session->samples[2].rr_intervals_1024, std::vector<std::uint16_t>{1024});
  EXPECT_TRUE(session->samples[0].rr_intervals_1024.empty());
  EXPECT_EQ(session->gaps, (std::vector<SessionGap>{{1'001'000, 1'002'500}}));
}

TEST_F(SqliteSessionStoreTest, StatisticsGrowAcrossAppendsAndTheListIsNewestFirst) {
  auto store = open();
  const auto first = record_three(*store);
  // 150 and 50 lie outside the earlier range of 70 to 90, so both the maximum and the minimum have
  // to move. The sum becomes 440, an average of 88.
  const std::vector<RecordedSample> more{{1'003'000, 150, std::nullopt, {}}, {1'004'000, 50, std::nullopt, {}}};
  ASSERT_TRUE(store->append(first, more, {}));
  auto second = store->begin_session(2'000'000, "CC:DD", std::nullopt);
  ASSERT_TRUE(second);

  auto list = store->list_sessions();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].id, *second);
  // A session without samples is listed too, with a count of 0.
  EXPECT_EQ((*list)[0].sample_count, 0u);
  const auto& grown = (*list)[1];
  EXPECT_EQ(grown.sample_count, 5u);
  EXPECT_DOUBLE_EQ(grown.average_bpm, (70 + 90 + 80 + 150 + 50) / 5.0);
  EXPECT_EQ(grown.min_bpm, 50);
  EXPECT_EQ(grown.max_bpm, 150);
  EXPECT_EQ(grown.ended_ms, 1'004'000u);
}

TEST_F(SqliteSessionStoreTest, ASessionLeftOpenByACrashIsClosedAtItsLastSampleOnTheNextOpen) {
  std::int64_t id = 0;
  {
    auto store = open();
    id = record_three(*store);
    // Gone without closing its session, as a killed process leaves it.
  }
  {
    // Opening the store is what closes the session left over, with no call from the test.
    auto store = open();
    auto session = store->session(id);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->summary.open);
    EXPECT_EQ(session->summary.ended_ms, 1'002'500u);
    EXPECT_EQ(session->summary.sample_count, 3u);
    EXPECT_EQ(session->summary.min_bpm, 70);
    EXPECT_EQ(session->summary.max_bpm, 90);
    EXPECT_EQ(session->samples.size(), 3u);
  }
  // Its figures are in its row for any reader of the file.
  EXPECT_EQ(rows_as_read(), "0 3 240 70 90 1002500");
}

TEST_F(SqliteSessionStoreTest, ClosingASessionWritesItsFiguresIntoItsRow) {
  {
    auto store = open();
    const auto recorded = record_three(*store);
    // The fourth sample raises the sum from 240 to 390 and the maximum to 150, so figures taken
    // before this append would show.
    ASSERT_TRUE(store->append(recorded, std::vector<RecordedSample>{{1'009'000, 150, std::nullopt, {}}}, {}));
    ASSERT_TRUE(store->close_session(recorded));
    const auto empty = store->begin_session(2'000'000, "CC:DD", std::nullopt);
    ASSERT_TRUE(empty && store->close_session(*empty));
    auto list = store->list_sessions();
    ASSERT_TRUE(list);
    // The list is newest first, which puts the session with samples at index 1; the rows read at
    // the end are in id order, the other way round.
    EXPECT_EQ((*list)[1].sample_count, 4u);
    EXPECT_DOUBLE_EQ((*list)[1].average_bpm, (70 + 90 + 80 + 150) / 4.0);
    EXPECT_EQ((*list)[1].ended_ms, 1'009'000u);
    EXPECT_FALSE((*list)[1].open);
  }
  // The empty session ends at its own start, 2'000'000. It has no minimum or maximum, so those two
  // print as nothing and leave three spaces in a row.
  EXPECT_EQ(rows_as_read(), "0 4 390 70 150 1009000; 0 0 0   2000000");
}

TEST_F(SqliteSessionStoreTest, AppendsKeepEachSessionsOrderAcrossSessionsAndARefusedWrite) {
  {
    // Opening a store once creates the samples table, which the trigger below needs.
    auto store = open();
    ASSERT_TRUE(store->state().access == StoreAccess::writable);
  }
  {
    // A write the database refuses halfway, as a full disk would.
    SqliteFile sqlite{file()};
    // RAISE(ABORT) undoes only the statement that met it. Rows inserted earlier in the same
    // transaction stay unless the store rolls them back.
    sqlite.execute("CREATE TRIGGER refuse_zero BEFORE INSERT ON samples WHEN NEW.bpm = 0 "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  auto store = open();
  // Both sessions share their start and most of their sample times, so only the rates, in the
  // sixties for one and the seventies for the other, show a sample that went to the wrong session.
  const auto a = store->begin_session(1'000, "A", std::nullopt).value();
  const auto b = store->begin_session(1'000, "B", std::nullopt).value();
  auto one = [](std::uint64_t time_ms, std::uint16_t bpm) {
    return std::vector<RecordedSample>{{time_ms, bpm, std::nullopt, {}}};
  };
  ASSERT_TRUE(store->append(a, one(2'000, 61), {}));
  ASSERT_TRUE(store->append(b, one(2'000, 71), {}));
  ASSERT_TRUE(store->append(a, one(3'000, 62), {}));
  // The first sample of this batch is a good one and must go too, so 63 is missing from the rates
  // expected below.
  EXPECT_FALSE(store->append(a, std::vector<RecordedSample>{{4'000, 63, std::nullopt, {}},
                                                            {5'000, 0, std::nullopt, {}}}, {}));
  EXPECT_TRUE(store->state().problem);
  // A refused append must not block the session: this sample has to be accepted and follow 62
  // directly.
  ASSERT_TRUE(store->append(a, one(6'000, 66), {}));
  ASSERT_TRUE(store->append(b, one(6'000, 76), {}));

  auto rates = [&](std::int64_t id) {
    const auto session = store->session(id);
    EXPECT_TRUE(session);
    std::vector<std::uint16_t> bpm;
    for (const auto& sample : session ? session->samples : std::vector<RecordedSample>{}) {
      bpm.push_back(sample.bpm);
    }
    return bpm;
  };
  EXPECT_EQ(rates(a), (std::vector<std::uint16_t>{61, 62, 66}));
  EXPECT_EQ(rates(b), (std::vector<std::uint16_t>{71, 76}));
  // The problem noted after the refusal is cleared again once later writes succeed.
  EXPECT_FALSE(store->state().problem);
}

TEST_F(SqliteSessionStoreTest, TextFromOutsideIsStoredAsValueNeverRunAsSql) {
  {
    auto store = open();
    // Pasted into a statement, this text would close the quoted value and drop the table. Stored
    // as a value, it comes back unchanged.
    const std::string hostile = "x'); DROP TABLE samples; --";
    auto id = store->begin_session(5, hostile, hostile);
    ASSERT_TRUE(id);
    // The model starts with a double quote, to cover text placed between either kind of quote.
    ASSERT_TRUE(store->note_device_info(*id, {hostile, hostile, "\"; DELETE FROM sessions; --", "", ""}));
    auto session = store->session(*id);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->summary.device_id, hostile);
    EXPECT_EQ(session->summary.manufacturer, hostile);
    EXPECT_EQ(session->summary.model, "\"; DELETE FROM sessions; --");
  }
  SqliteFile sqlite{file()};
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM sqlite_master WHERE name = 'samples'"), "1");
}

TEST_F(SqliteSessionStoreTest, DeletingASessionTakesItsSamplesAndGapsWithIt) {
  std::int64_t kept = 0, gone = 0;
  {
    auto store = open();
    kept = record_three(*store, "KEEP");
    gone = record_three(*store, "GONE");
    EXPECT_EQ(store->delete_session(gone).value(), true);
    // A session that is already gone is no error; the answer is just false.
    EXPECT_EQ(store->delete_session(gone).value(), false);
  }
  SqliteFile sqlite{file()};
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM samples WHERE session_id = " + std::to_string(gone)), "0");
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM gaps WHERE session_id = " + std::to_string(gone)), "0");
  // The other session had the same samples, so its full count shows that the delete was limited to
  // one id.
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM samples WHERE session_id = " + std::to_string(kept)), "3");
}

TEST_F(SqliteSessionStoreTest, RetentionRemovesClosedSessionsThatStartedBeforeTheCutoff) {
  auto store = open();
  // The cutoff is 1'000. The closed session from 100 goes, the open one from 200 stays because it
  // is open, and the closed one from 5'000 stays because it is recent, so the count is 1.
  auto old_closed = store->begin_session(100, "A", std::nullopt);
  auto old_open = store->begin_session(200, "B", std::nullopt);
  auto recent = store->begin_session(5'000, "C", std::nullopt);
  ASSERT_TRUE(old_closed && old_open && recent);
  ASSERT_TRUE(store->close_session(*old_closed));
  ASSERT_TRUE(store->close_session(*recent));

  EXPECT_EQ(store->delete_sessions_before(1'000).value(), 1u);
  auto list = store->list_sessions();
  ASSERT_TRUE(list);
  std::vector<std::string> left;
  for (const auto& session : *list) left.push_back(session.device_id);
  // The session being recorded stays, however old its start.
  EXPECT_EQ(left, (std::vector<std::string>{"C", "B"}));
}

TEST_F(SqliteSessionStoreTest, AnOlderFileIsMigratedForwardKeepingWhatItHolds) {
  {
    SqliteFile sqlite{file()};
    // The file has a table of its own, and its user_version is still 0, SQLite's default, so the
    // migration starts from the beginning.
    sqlite.execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept')");
  }
  // The store is a temporary that is gone at the end of this statement, which leaves the file free
  // to be opened below.
  EXPECT_EQ(open()->state().access, StoreAccess::writable);
  SqliteFile sqlite{file()};
  EXPECT_EQ(sqlite.value("PRAGMA user_version"), std::to_string(current_schema_version()));
  EXPECT_EQ(sqlite.value("SELECT text FROM notes"), "kept");
}

TEST_F(SqliteSessionStoreTest, AVersionOneFileHoldingSessionsIsMigratedAndReadsBackTheSame) {
  {
    // As version 1 left it: a closed session, and one a crash left open, each with the figures
    // version 1 kept up to date with every sample.
    auto db = Database::open(file(), true);
    ASSERT_TRUE(db);
    // Stops at version 1, so that the rows below go into that version's tables and the rest of the
    // migration is left to open().
    ASSERT_TRUE(migrate(*db, 1));
    // Samples hold their offset from the session's start, so offset 2000 in session 1 reads back
    // as 3'000. An RR interval takes two bytes, low byte first: X'2003' is 0x0320, or 800.
    ASSERT_TRUE(db->execute(R"sql(
      INSERT INTO sessions (id, started_ms, ended_ms, open, device_id, device_name, battery, model,
                            sample_count, bpm_sum, bpm_min, bpm_max)
        VALUES (1, 1000, 3000, 0, 'AA:BB', 'Strap', 80, 'H9', 2, 140, 60, 80),
               (2, 9000, 11000, 1, 'AA:BB', NULL, NULL, NULL, 3, 300, 90, 110);
      INSERT INTO samples (session_id, seq, offset_ms, bpm, energy_kj, rr)
        VALUES (1, 0, 0, 60, NULL, NULL), (1, 1, 2000, 80, 7, X'2003'),
               (2, 0, 0, 90, NULL, NULL), (2, 1, 1000, 100, NULL, NULL), (2, 2, 2000, 110, NULL, NULL);
      INSERT INTO gaps (session_id, from_ms, to_ms) VALUES (1, 1000, 3000);
    )sql"));
  }
  {
    auto store = open();
    ASSERT_EQ(store->state().access, StoreAccess::writable);
    auto list = store->list_sessions();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // Session 2 started later, so it comes first. It was stored as open, and opening the store
    // closes it at 9000 + 2000 = 11'000 with the average 300 / 3.
    const auto& interrupted = (*list)[0];
    EXPECT_FALSE(interrupted.open);
    EXPECT_EQ(interrupted.sample_count, 3u);
    EXPECT_DOUBLE_EQ(interrupted.average_bpm, 100.0);
    EXPECT_EQ(interrupted.ended_ms, 11'000u);
    const auto closed = store->session(1);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->summary.sample_count, 2u);
    EXPECT_EQ((std::pair{closed->summary.min_bpm, closed->summary.max_bpm}), (std::pair<std::uint16_t, std::uint16_t>{60, 80}));
    EXPECT_EQ(closed->summary.battery_level, 80);
    EXPECT_EQ(closed->summary.model, "H9");
    EXPECT_EQ(closed->samples, (std::vector<RecordedSample>{{1'000, 60, std::nullopt, {}},
                                                            {3'000, 80, 7, {800}}}));
    EXPECT_EQ(closed->gaps, (std::vector<SessionGap>{{1'000, 3'000}}));
  }
  SqliteFile sqlite{file()};
  EXPECT_EQ(sqlite.value("PRAGMA user_version"), std::to_string(current_schema_version()));
}

TEST_F(SqliteSessionStoreTest, AFileFromANewerVersionIsReadButNeverWritten) {
  std::int64_t id = 0;
  {
    auto store = open();
    id = record_three(*store);
  }
  {
    SqliteFile sqlite{file()};
    // Only the version number changes, so the file looks like a later version's while its tables
    // are still ones this store can read.
    sqlite.execute("PRAGMA user_version = " + std::to_string(current_schema_version() + 1));
  }
  auto store = open();
  EXPECT_EQ(store->state().access, StoreAccess::read_only);
  EXPECT_TRUE(store->state().problem);
  EXPECT_TRUE(store->session(id));
  EXPECT_FALSE(store->begin_session(9, "X", std::nullopt));
  EXPECT_FALSE(store->delete_session(id));
  SqliteFile sqlite{file()};
  // One row shows that neither the refused begin nor the refused delete reached the file.
  EXPECT_EQ(sqlite.value("SELECT count(*) FROM sessions"), "1");
}

TEST_F(SqliteSessionStoreTest, ASecondStoreOnAFileInUseRecordsNothingAndLeavesTheOpenSessionBe) {
  auto store = open();
  const auto id = record_three(*store);
  // A second instance, started where no session bus hands it over to the first one.
  auto second = open();
  EXPECT_EQ(second->state().access, StoreAccess::unavailable);
  ASSERT_TRUE(second->state().problem);
  // The reason has to carry SQLite's own wording, so that a file in use can be told from other
  // failures.
  EXPECT_NE(second->state().problem->find("locked"), std::string::npos) << *second->state().problem;
  // Opening closes sessions that look left over from a crash, so a second store that got in would
  // have closed the first one's. The append and the open flag below show that this did not happen.
  second.reset();

  ASSERT_TRUE(store->append(id, std::vector<RecordedSample>{{1'003'000, 100, std::nullopt, {}}}, {}));
  auto session = store->session(id);
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->summary.open);
  EXPECT_EQ(session->summary.sample_count, 4u);
}

TEST_F(SqliteSessionStoreTest, ACorruptFileLeavesTheStoreUnavailableWithTheReason) {
  // These bytes do not begin with SQLite's file header, so SQLite refuses the file once it reads
  // it.
  std::ofstream{file(), std::ios::binary} << std::string(4096, '\x5a');
  auto store = open();
  EXPECT_EQ(store->state().access, StoreAccess::unavailable);
  ASSERT_TRUE(store->state().problem);
  EXPECT_NE(store->state().problem->find("file is not a database"), std::string::npos)
      << *store->state().problem;
  EXPECT_FALSE(store->begin_session(1, "A", std::nullopt));
  // Unlike a read-only store, an unavailable one refuses reading as well as writing.
  EXPECT_FALSE(store->list_sessions());
}

TEST_F(SqliteSessionStoreTest, AFileThatCannotBeCreatedLeavesTheStoreUnavailable) {
  // SQLite creates a missing file but not a missing folder. open() still returns a store, and its
  // state tells what went wrong.
  auto store = SqliteSessionStore::open(folder_.path() / "missing-folder" / "sessions.sqlite3");
  EXPECT_EQ(store->state().access, StoreAccess::unavailable);
  EXPECT_TRUE(store->state().problem);
}

}  // namespace
}  // namespace vantrel::sessions::sqlite
