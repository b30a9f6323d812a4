/*
 * Keeps recorded sessions in a SQLite database. Every write passes through in_transaction(), which
 * gets the database from writable(), wraps the work in BEGIN and COMMIT, and leaves the latest
 * failure in state_ for state() to report. begin_session() remembers in appending_ where the new
 * session stands, so that append() can number samples without a query. Closing a session then
 * derives its figures from the samples already stored.
 */
#include "sessions/sqlite/sqlite_session_store.hpp"

#include <algorithm>
#include <string>

#include "sessions/sqlite/rr_blob.hpp"
#include "sessions/sqlite/session_schema.hpp"

namespace vantrel::sessions::sqlite {
namespace {

// Writes a session's figures, counted from its samples, into its row as it closes.
constexpr std::string_view close_with_figures =
    "UPDATE sessions SET (ended_ms, sample_count, bpm_sum, bpm_min, bpm_max) = "
    "(SELECT ended_ms, sample_count, bpm_sum, bpm_min, bpm_max FROM session_summaries AS figures "
    "WHERE figures.id = sessions.id), open = 0 ";

// Turns empty text into no value, so note_device_info() does not bind an empty string for a fact
// the device left out.
std::optional<std::string> present(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional{text};
}

// Binds the values in argument order, so they must follow the order of the question marks in
// `sql`.
Result<Done> run(Database& db, const std::string& sql, auto&&... values) {
  auto statement = db.cached(sql);
  if (!statement) return std::move(statement).error();
  // SQLite numbers parameters from 1: the increment comes before each bind, and the comma fold
  // goes left to right.
  int index = 0;
  ((*statement)->bind(++index, values), ...);
  return (*statement)->run();
}

// Opens the file for writing, with its schema up to date; a newer schema is opened read-only.
Result<std::pair<Database, StoreAccess>> open_database(const std::filesystem::path& path) {
  auto db = Database::open(path, true);
  if (!db) return std::move(db).error();
  // WAL: a commit is one append. NORMAL synchronous in WAL keeps every commit across a crash of
  // the application; only a power cut may lose the last. The file is held for this process alone,
  // before WAL begins, so the WAL index lives in our memory: a commit is then its page writes
  // without the six file locks on a shared index that made up half its cost. Other processes
  // read the file once we have ended (after a crash too: the next opener recovers the WAL).
  if (auto done = db->execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL;"
                              "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
      !done) {
    return std::move(done).error();
  }
  auto version = schema_version(*db);
  if (!version) return std::move(version).error();
  // The version is compared before migrate() runs: a file at version 5 under a current version of
  // 4 turns off here and is never migrated.
  if (*version > current_schema_version()) {
    auto reader = Database::open(path, false);
    if (!reader) return std::move(reader).error();
    return std::pair{std::move(*reader), StoreAccess::read_only};
  }
  if (auto migrated = migrate(*db); !migrated) return std::move(migrated).error();
  return std::pair{std::move(*db), StoreAccess::writable};
}

}  // namespace

std::unique_ptr<SqliteSessionStore> SqliteSessionStore::open(const std::filesystem::path& path) {
  // Starts as unavailable, so the failure path below has only the reason to add.
  StoreState state{StoreAccess::unavailable, std::nullopt, path.string()};
  auto opened = open_database(path);
  if (!opened) {
    state.problem = "无法打开记录数据库，本次不记录: " + opened.error().message;
    return std::unique_ptr<SqliteSessionStore>{new SqliteSessionStore{std::nullopt, state}};
  }
  state.access = opened->second;
  if (state.access == StoreAccess::read_only) {
    state.problem = "记录数据库由更新的版本写入，只读打开，本次不记录";
  }
  // The constructor is private, which puts it out of reach of std::make_unique.
  std::unique_ptr<SqliteSessionStore> store{
      new SqliteSessionStore{std::move(opened->first), state}};
  // Must come before the caller can begin a session, because it closes every row still marked
  // open. A failure does not stop the opening, but in_transaction() leaves it in the store's
  // problem.
  if (state.access == StoreAccess::writable) (void)store->close_interrupted_sessions();
  return store;
}

StoreState SqliteSessionStore::state() const { return state_; }

// The gate for all writes. A store refused here keeps the reason set at opening, as
// in_transaction() returns before it could replace it.
Result<Database*> SqliteSessionStore::writable() {
  if (!db_ || state_.access != StoreAccess::writable) {
    return Error{state_.problem.value_or("记录数据库不可写")};
  }
  return &*db_;
}

// Each step runs only if the one before succeeded, and `work` reports failure through its Result.
// An error from `work` itself, such as an unknown session, also becomes the store's problem and
// stays until a later transaction commits.
template <typename Work>
Result<Done> SqliteSessionStore::in_transaction(Work&& work) {
  auto db = writable();
  if (!db) return std::move(db).error();
  // IMMEDIATE takes the write lock at the start, so a lock conflict shows up before any work is
  // done.
  Result<Done> done = run(**db, "BEGIN IMMEDIATE");
  if (done) done = work(**db);
  if (done) done = run(**db, "COMMIT");
  // Also reached when BEGIN failed and there is nothing to roll back; the outcome of ROLLBACK is
  // dropped so that the first error is the one reported.
  if (!done) {
    (void)(*db)->execute("ROLLBACK");
    state_.problem = "写入记录失败: " + done.error().message;
    return done;
  }
  state_.problem.reset();
  return done;
}

// A session left open by a crash ends at its last committed sample, with the figures of what
// was committed.
Result<Done> SqliteSessionStore::close_interrupted_sessions() {
  return in_transaction([](Database& db) {
    return run(db, std::string{close_with_figures} + "WHERE open <> 0");
  });
}

Result<std::int64_t> SqliteSessionStore::begin_session(std::uint64_t started_ms,
                                                       const std::string& device_id,
                                                       const std::optional<std::string>& device_name) {
  std::int64_t id = 0;
  auto done = in_transaction([&](Database& db) -> Result<Done> {
    // The start time is bound twice: until closing writes the figures, a session ends where it
    // began.
    auto inserted = run(db,
                        "INSERT INTO sessions (started_ms, ended_ms, device_id, device_name) "
                        "VALUES (?, ?, ?, ?)",
                        static_cast<std::int64_t>(started_ms), static_cast<std::int64_t>(started_ms),
                        std::string_view{device_id}, device_name);
    // Read before any other insert can change it. After a failed insert the value is meaningless,
    // but then `done` is an error and the id is not returned.
    id = db.last_insert_id();
    return inserted;
  });
  if (!done) return std::move(done).error();
  // Set only once the row is committed. A new session has no samples, so its numbering starts at
  // 0.
  appending_ = Appending{id, started_ms, 0};
  return id;
}

// Samples and gaps go in together or not at all.
Result<Done> SqliteSessionStore::append(std::int64_t session, std::span<const RecordedSample> samples,
                                        std::span<const SessionGap> gaps) {
  // Kept apart from appending_ because COMMIT can still fail after the work has filled it in.
  std::optional<Appending> appended;
  auto done = in_transaction([&](Database& db) -> Result<Done> {
    auto known = appending(db, session);
    if (!known) return std::move(known).error();
    const auto started_ms = known->started_ms;
    // With next_seq at 40, three samples get 40, 41 and 42, and 43 is remembered for the next
    // append.
    auto seq = known->next_seq;

    auto insert = db.cached(
        "INSERT INTO samples (session_id, seq, offset_ms, bpm, energy_kj, rr) VALUES (?, ?, ?, ?, ?, ?)");
    if (!insert) return std::move(insert).error();
    for (const auto& sample : samples) {
      const auto rr = rr_blob(sample.rr_intervals_1024);
      // The times are unsigned, so a sample earlier than the start would wrap around when
      // subtracted. With a start of 10000, a sample at 10250 gets offset 250 and one at 9900 gets
      // 0.
      const auto offset = static_cast<std::int64_t>(std::max(sample.time_ms, started_ms) - started_ms);
      auto& row = **insert;
      row.bind(1, session).bind(2, seq++).bind(3, offset).bind(4, std::int64_t{sample.bpm});
      // SQLite keeps bindings across a reset, so a missing value is bound as null explicitly
      // rather than left to what the previous sample bound.
      if (sample.energy_expended_kj) row.bind(5, std::int64_t{*sample.energy_expended_kj});
      else row.bind_null(5);
      if (rr.empty()) row.bind_null(6); else row.bind(6, std::span<const std::uint8_t>{rr});
      if (auto done = row.run(); !done) return done;
      row.reset();
    }
    // Gap times are stored as given, not as offsets from the start like those of samples.
    for (const auto& gap : gaps) {
      auto noted = run(db, "INSERT INTO gaps (session_id, from_ms, to_ms) VALUES (?, ?, ?)", session,
                       static_cast<std::int64_t>(gap.from_ms), static_cast<std::int64_t>(gap.to_ms));
      if (!noted) return noted;
    }
    appended = Appending{session, started_ms, seq};
    return Done{};
  });
  // After a failure the next append reads where the session stands from the file again.
  appending_ = done ? appended : std::nullopt;
  return done;
}

Result<SqliteSessionStore::Appending> SqliteSessionStore::appending(Database& db,
                                                                    std::int64_t session) {
  // Usual path while recording: the position left by begin_session() or the last committed append.
  if (appending_ && appending_->id == session) return *appending_;
  // A session whose highest seq is 41 continues at 42; one without samples has a null maximum,
  // which coalesce turns into 0.
  auto facts_kept = db.cached(
      "SELECT started_ms, coalesce((SELECT max(seq) + 1 FROM samples WHERE session_id = sessions.id), 0) "
      "FROM sessions WHERE id = ?");
  if (!facts_kept) return std::move(facts_kept).error();
  auto& facts = **facts_kept;
  auto found = facts.bind(1, session).step();
  if (!found) return std::move(found).error();
  // The error makes in_transaction() roll back the append before any sample is inserted.
  if (!*found) return Error{"no session " + std::to_string(session)};
  return Appending{session, static_cast<std::uint64_t>(facts.integer(0)), facts.integer(1)};
}

// Keeps only the latest level. An id that matches no row changes nothing and still succeeds.
Result<Done> SqliteSessionStore::note_battery(std::int64_t session, std::uint8_t level) {
  return in_transaction([&](Database& db) {
    return run(db, "UPDATE sessions SET battery = ? WHERE id = ?", std::int64_t{level}, session);
  });
}

// Writes all four columns each time, so a field that is empty now replaces what an earlier call
// stored.
Result<Done> SqliteSessionStore::note_device_info(std::int64_t session, const DeviceInfo& info) {
  return in_transaction([&](Database& db) {
    return run(db,
               "UPDATE sessions SET manufacturer = ?, model = ?, sensor_location = ?, firmware = ? "
               "WHERE id = ?",
               present(info.manufacturer), present(info.model), present(info.sensor_location),
               present(info.firmware), session);
  });
}

// Figures are computed from the stored samples, so the last append must come before this call.
Result<Done> SqliteSessionStore::close_session(std::int64_t session) {
  return in_transaction([&](Database& db) {
    return run(db, std::string{close_with_figures} + "WHERE id = ?", session);
  });
}

// False means that no session had this id; an error means that the deletion was not committed.
Result<bool> SqliteSessionStore::delete_session(std::int64_t id) {
  bool deleted = false;
  auto done = in_transaction([&](Database& db) -> Result<Done> {
    auto removed = run(db, "DELETE FROM sessions WHERE id = ?", id);
    deleted = db.changes() > 0;
    return removed;
  });
  if (!done) return std::move(done).error();
  return deleted;
}

// A session that started exactly at the cutoff stays, and so does one still open, however old.
Result<std::uint64_t> SqliteSessionStore::delete_sessions_before(std::uint64_t cutoff_ms) {
  std::uint64_t deleted = 0;
  auto done = in_transaction([&](Database& db) -> Result<Done> {
    auto removed = run(db, "DELETE FROM sessions WHERE started_ms < ? AND open = 0",
                       static_cast<std::int64_t>(cutoff_ms));
    deleted = static_cast<std::uint64_t>(db.changes());
    return removed;
  });
  if (!done) return std::move(done).error();
  return deleted;
}

}  // namespace vantrel::sessions::sqlite
