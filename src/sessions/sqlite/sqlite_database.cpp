/*
 * Wraps SQLite's connection and statement handles in move-only owners and turns its result codes
 * into Result values. A Database prepares statements; a Statement takes values through its binds,
 * advances with step and hands out the columns of the current row. Column readers are meaningful
 * only after a step that returned true. Statements from prepare must be destroyed before their
 * Database, while cached ones belong to it.
 */
#include "sessions/sqlite/sqlite_database.hpp"

#include <sqlite3.h>

#include <utility>

namespace vantrel::sessions::sqlite {

// The text is the connection's latest error, so it has to be read before another call on it. The
// handle is null only when SQLite could not allocate one.
Error sqlite_error(sqlite3* db, std::string_view what) {
  return Error{std::string{what} + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

Statement::~Statement() { sqlite3_finalize(statement_); }

// The source is left with null, which finalising ignores, so the handle is released once.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)),
      bind_failed_(other.bind_failed_) {}

Statement& Statement::bind(int index, std::int64_t value) {
  // Failures accumulate, so binds can be chained unchecked and a later success does not hide an
  // earlier failure; step reports it.
  bind_failed_ |= sqlite3_bind_int64(statement_, index, value) != SQLITE_OK;
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may be a
  // temporary.
  bind_failed_ |= sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                      SQLITE_UTF8) != SQLITE_OK;
  return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> blob) {
  // An empty span may have no address; SQLite would then store NULL, not an empty blob.
  static constexpr std::uint8_t nothing = 0;
  bind_failed_ |= sqlite3_bind_blob64(statement_, index, blob.empty() ? &nothing : blob.data(),
                                      blob.size(), SQLITE_TRANSIENT) != SQLITE_OK;
  return *this;
}

Statement& Statement::bind_null(int index) {
  bind_failed_ |= sqlite3_bind_null(statement_, index) != SQLITE_OK;
  return *this;
}

Result<bool> Statement::step() {
  // Stops before running, because a parameter that was never bound would count as NULL and could
  // be written as such.
  if (bind_failed_) return sqlite_error(db_, "binding a value failed");
  const int stepped = sqlite3_step(statement_);
  if (stepped == SQLITE_ROW) return true;
  if (stepped == SQLITE_DONE) return false;
  return sqlite_error(db_, "the database refused a statement");
}

Result<Done> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::move(row).error();
    if (!*row) return Done{};
  }
}

void Statement::reset() {
  // The result is ignored because it only repeats the failure of the last step, which step has
  // already returned.
  sqlite3_reset(statement_);
  bind_failed_ = false;
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
  // The text is fetched before its size: fetching may convert the value, and the size must be that
  // of the converted form. NULL reads as an empty string, so callers who care ask is_null first.
  const auto* bytes = sqlite3_column_text(statement_, column);
  const auto size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::string{reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)}
               : std::string{};
}

// The span points into SQLite's own memory and is good only until the next step, reset or
// finalise; copy what must outlive the row.
std::span<const std::uint8_t> Statement::blob(int column) const {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
  const auto size = sqlite3_column_bytes(statement_, column);
  return bytes ? std::span{bytes, static_cast<std::size_t>(size)} : std::span<const std::uint8_t>{};
}

Result<Database> Database::open(const std::filesystem::path& path, bool writable) {
  sqlite3* db = nullptr;
  const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // NOMUTEX turns off SQLite's locking of the connection, so it and its statements must be used by
  // one thread at a time.
  const int opened = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    auto error = sqlite_error(db, "cannot open " + path.string());
    // A failed open usually still yields a handle, which must be closed, but only after its
    // message has been taken.
    sqlite3_close(db);
    return error;
  }
  // A writer elsewhere (a second instance, a reader copying the file) is waited for briefly.
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 1);
  return Database{db, !writable};
}

Database::~Database() {
  // Cleared by hand because members are destroyed after this body, and sqlite3_close refuses a
  // connection that still has statements.
  statements_.clear();
  sqlite3_close(db_);
}

Database::Database(Database&& other) noexcept
    : statements_(std::move(other.statements_)), db_(std::exchange(other.db_, nullptr)),
      read_only_(other.read_only_) {}

// Keyed by the exact SQL text. Asking again for the same text resets the one shared statement, so
// rows still being read from it are lost. The pointer survives growth of the map, since the map
// holds only the owner.
Result<Statement*> Database::cached(const std::string& sql) {
  if (auto found = statements_.find(sql); found != statements_.end()) {
    found->second->reset();
    return found->second.get();
  }
  auto prepared = prepare(sql);
  if (!prepared) return std::move(prepared).error();
  auto& kept = statements_[sql] = std::make_unique<Statement>(std::move(*prepared));
  return kept.get();
}

// Compiles only the first statement in the text; the length is passed, so the view need not end in
// a null.
Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
      SQLITE_OK) {
    return sqlite_error(db_, "cannot prepare a statement");
  }
  return Statement{db_, statement};
}

// Runs several statements in turn and stops at the first failure. A transaction begun in the same
// text may then still be open, and the caller must roll it back.
Result<Done> Database::execute(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return sqlite_error(db_, "the database refused a statement");
  }
  return Done{};
}

std::int64_t Database::last_insert_id() const { return sqlite3_last_insert_rowid(db_); }

// Counts rows changed directly by the latest INSERT, UPDATE or DELETE; rows removed by a foreign
// key cascade are not included.
std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

}  // namespace vantrel::sessions::sqlite
