#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <memory>

#include "core/result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace vantrel::sessions::sqlite {

// One prepared statement; values only ever reach SQL through its bound parameters.
class Statement {
public:
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  // Parameters count from 1, as SQLite counts them.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::span<const std::uint8_t> blob);
  Statement& bind_null(int index);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind_null(index);
  }

  // True while a row is there to read; an error ends the steps with the reason.
  Result<bool> step();
  // Runs it to its end, for statements without rows.
  Result<Done> run();
  // Ready for new values, the old bindings kept until replaced.
  void reset();

  bool is_null(int column) const;
  std::int64_t integer(int column) const;
  std::string text(int column) const;
  std::span<const std::uint8_t> blob(int column) const;

private:
  sqlite3* db_;
  sqlite3_stmt* statement_;
  bool bind_failed_ = false;
};

// An open SQLite database, closed with its owner.
class Database {
public:
  // Opens (and creates, when writable) the file. SQLite's reason on failure.
  static Result<Database> open(const std::filesystem::path& path, bool writable);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Database(Database&& other) noexcept;
  Database& operator=(Database&&) = delete;

  Result<Statement> prepare(std::string_view sql);
  // The same statement prepared once and kept with the connection, reset for new values: for
  // those run with every sample.
  Result<Statement*> cached(const std::string& sql);
  // Statements without parameters: pragmas, the schema.
  Result<Done> execute(const char* sql);
  std::int64_t last_insert_id() const;
  std::int64_t changes() const;
  bool read_only() const { return read_only_; }

private:
  Database(sqlite3* db, bool read_only) : db_(db), read_only_(read_only) {}
  // Finalised before the connection closes.
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  sqlite3* db_;
  bool read_only_;
};

// SQLite's own words for the last failure on `db`, after `what`.
Error sqlite_error(sqlite3* db, std::string_view what);

}  // namespace vantrel::sessions::sqlite
