#pragma once

#include "core/result.hpp"
#include "sessions/sqlite/sqlite_database.hpp"

namespace vantrel::sessions::sqlite {

// The schema version this build writes.
int current_schema_version();

// What the file's schema is, as SQLite's user_version keeps it (0 for a new file).
Result<int> schema_version(Database& db);

// Brings an older (or new, empty) database up to `version` (this build's unless an older one is
// asked for, as a file an older build left is made), one step at a time, each step in its own
// transaction with the version it reaches.
Result<Done> migrate(Database& db, int version = current_schema_version());

}  // namespace vantrel::sessions::sqlite
