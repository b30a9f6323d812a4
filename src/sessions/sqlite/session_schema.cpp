#include "sessions/sqlite/session_schema.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace vantrel::sessions::sqlite {
namespace {

// Each step takes the schema from its index to the next version. Steps are never edited once
// released: a later change is a new step.
constexpr std::array migrations{
    // 1: sessions with their running statistics, so that the list never reads the samples;
    // samples keyed by session and order, their time an offset from the session's start (small
    // integers keep a year of samples small), RR intervals as little-endian 16-bit words.
    R"sql(
      CREATE TABLE sessions (
        id INTEGER PRIMARY KEY,
        started_ms INTEGER NOT NULL,
        ended_ms INTEGER NOT NULL,
        open INTEGER NOT NULL DEFAULT 1,
        device_id TEXT NOT NULL,
        device_name TEXT,
        battery INTEGER,
        manufacturer TEXT,
        model TEXT,
        sensor_location TEXT,
        firmware TEXT,
        sample_count INTEGER NOT NULL DEFAULT 0,
        bpm_sum INTEGER NOT NULL DEFAULT 0,
        bpm_min INTEGER,
        bpm_max INTEGER
      );
      CREATE INDEX sessions_by_start ON sessions (started_ms);
      CREATE TABLE samples (
        session_id INTEGER NOT NULL REFERENCES sessions (id) ON DELETE CASCADE,
        seq INTEGER NOT NULL,
        offset_ms INTEGER NOT NULL,
        bpm INTEGER NOT NULL,
        energy_kj INTEGER,
        rr BLOB,
        PRIMARY KEY (session_id, seq)
      ) WITHOUT ROWID;
      CREATE TABLE gaps (
        session_id INTEGER NOT NULL REFERENCES sessions (id) ON DELETE CASCADE,
        from_ms INTEGER NOT NULL,
        to_ms INTEGER NOT NULL
      );
      CREATE INDEX gaps_by_session ON gaps (session_id);
    )sql",
    // 2: a session's figures are written into its row once, when it closes, instead of with every
    // sample (that update cost each commit as much again); the view gives every session's figures,
    // an open one's counted from its samples. Older builds close an interrupted session as its row
    // stands, without its figures, so they must see this file as newer than theirs.
    R"sql(
      CREATE VIEW session_summaries AS
        SELECT s.id, s.started_ms,
          CASE WHEN s.open THEN s.started_ms + coalesce(live.last_offset_ms, 0) ELSE s.ended_ms END
            AS ended_ms,
          s.open, s.device_id, s.device_name, s.battery, s.manufacturer, s.model,
          s.sensor_location, s.firmware,
          CASE WHEN s.open THEN coalesce(live.sample_count, 0) ELSE s.sample_count END AS sample_count,
          CASE WHEN s.open THEN coalesce(live.bpm_sum, 0) ELSE s.bpm_sum END AS bpm_sum,
          CASE WHEN s.open THEN live.bpm_min ELSE s.bpm_min END AS bpm_min,
          CASE WHEN s.open THEN live.bpm_max ELSE s.bpm_max END AS bpm_max
        FROM sessions AS s LEFT JOIN (
          SELECT session_id, count(*) AS sample_count, sum(bpm) AS bpm_sum, min(bpm) AS bpm_min,
                 max(bpm) AS bpm_max, max(offset_ms) AS last_offset_ms
          FROM samples WHERE session_id IN (SELECT id FROM sessions WHERE open <> 0)
          GROUP BY session_id
        ) AS live ON live.session_id = s.id;
    )sql",
};

}  // namespace

int current_schema_version() { return static_cast<int>(migrations.size()); }

Result<int> schema_version(Database& db) {
  auto read = db.prepare("PRAGMA user_version");
  if (!read) return std::move(read).error();
  auto row = read->step();
  if (!row) return std::move(row).error();
  return *row ? static_cast<int>(read->integer(0)) : 0;
}

Result<Done> migrate(Database& db, int target) {
  for (;;) {
    auto version = schema_version(db);
    if (!version) return std::move(version).error();
    if (*version >= std::min(target, current_schema_version())) return Done{};
    // The version is a constant of ours, not outside input: PRAGMA takes no bound parameter.
    const std::string step = std::string{"BEGIN IMMEDIATE;"} + migrations[*version] +
                             "PRAGMA user_version = " + std::to_string(*version + 1) + ";COMMIT;";
    if (auto done = db.execute(step.c_str()); !done) {
      (void)db.execute("ROLLBACK");
      return done;
    }
  }
}

}  // namespace vantrel::sessions::sqlite
