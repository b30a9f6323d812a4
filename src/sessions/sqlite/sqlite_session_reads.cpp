// The store's reading side: the history's list and one session whole.
#include "sessions/sqlite/sqlite_session_store.hpp"

#include <string>

#include "sessions/sqlite/rr_blob.hpp"

namespace vantrel::sessions::sqlite {
namespace {

// The column order here fixes the numbers read_summary uses, so change both together. The trailing
// space lets a caller append its WHERE or ORDER BY.
constexpr std::string_view summary_columns =
    "SELECT id, started_ms, ended_ms, open, device_id, device_name, battery, manufacturer, model, "
    "firmware, sample_count, bpm_sum, bpm_min, bpm_max FROM session_summaries ";

// Keeps NULL apart from a stored empty text, which text() alone would return alike.
std::optional<std::string> optional_text(const Statement& row, int column) {
  if (row.is_null(column)) return std::nullopt;
  return row.text(column);
}

SessionSummary read_summary(const Statement& row) {
  SessionSummary summary;
  summary.id = row.integer(0);
  summary.started_ms = static_cast<std::uint64_t>(row.integer(1));
  summary.ended_ms = static_cast<std::uint64_t>(row.integer(2));
  summary.open = row.integer(3) != 0;
  summary.device_id = row.text(4);
  summary.device_name = optional_text(row, 5);
  if (!row.is_null(6)) summary.battery_level = static_cast<std::uint8_t>(row.integer(6));
  summary.manufacturer = optional_text(row, 7);
  summary.model = optional_text(row, 8);
  summary.firmware = optional_text(row, 9);
  summary.sample_count = static_cast<std::uint64_t>(row.integer(10));
  // Without samples the average would divide by zero and the extremes are NULL, so all three keep
  // their default of 0. Three samples summing to 210 give 70.0.
  if (summary.sample_count > 0) {
    summary.average_bpm = static_cast<double>(row.integer(11)) / static_cast<double>(summary.sample_count);
    summary.min_bpm = static_cast<std::uint16_t>(row.integer(12));
    summary.max_bpm = static_cast<std::uint16_t>(row.integer(13));
  }
  return summary;
}

}  // namespace

Result<std::vector<SessionSummary>> SqliteSessionStore::list_sessions() {
  if (!db_) return Error{state_.problem.value_or("记录数据库不可用")};
  // The id settles the order of sessions that started in the same millisecond.
  auto rows = db_->prepare(std::string{summary_columns} + "ORDER BY started_ms DESC, id DESC");
  if (!rows) return std::move(rows).error();
  std::vector<SessionSummary> sessions;
  for (;;) {
    auto row = rows->step();
    if (!row) return std::move(row).error();
    if (!*row) return sessions;
    sessions.push_back(read_summary(*rows));
  }
}

Result<SessionDetail> SqliteSessionStore::session(std::int64_t id) {
  if (!db_) return Error{state_.problem.value_or("记录数据库不可用")};
  // One read transaction: the summary, samples and gaps agree even while the recorder writes.
  if (auto begun = db_->execute("BEGIN"); !begun) return std::move(begun).error();
  // Ends the transaction on every return path. Declared before the statements, it is destroyed
  // after them: head is left standing on its row, and a statement still reading would keep the
  // read open beyond the COMMIT.
  struct EndRead {
    Database& db;
    ~EndRead() { (void)db.execute("COMMIT"); }
  } end_read{*db_};
  auto head = db_->prepare(std::string{summary_columns} + "WHERE id = ?");
  if (!head) return std::move(head).error();
  auto found = head->bind(1, id).step();
  if (!found) return std::move(found).error();
  if (!*found) return Error{"没有这条记录: " + std::to_string(id)};
  // Copies the row's values out, so nothing in the detail refers to the statement.
  SessionDetail detail{read_summary(*head), {}, {}};
  detail.samples.reserve(detail.summary.sample_count);

  auto samples = db_->prepare(
      "SELECT offset_ms, bpm, energy_kj, rr FROM samples WHERE session_id = ? ORDER BY seq");
  if (!samples) return std::move(samples).error();
  samples->bind(1, id);
  for (;;) {
    auto row = samples->step();
    if (!row) return std::move(row).error();
    if (!*row) break;
    RecordedSample sample;
    // Samples are stored as offsets from the session's start: with a start of 1,000,000, an offset
    // of 2,000 becomes 1,002,000.
    sample.time_ms = detail.summary.started_ms + static_cast<std::uint64_t>(samples->integer(0));
    sample.bpm = static_cast<std::uint16_t>(samples->integer(1));
    // NULL would read as 0, so the check keeps "not sent" distinct from a measured 0 kJ.
    if (!samples->is_null(2)) sample.energy_expended_kj = static_cast<std::uint16_t>(samples->integer(2));
    // Decoded into its own vector before the next step invalidates the blob; a NULL blob gives no
    // intervals.
    sample.rr_intervals_1024 = rr_intervals(samples->blob(3));
    detail.samples.push_back(std::move(sample));
  }

  // Gaps have no sequence number, so their start orders them, and their times are absolute,
  // needing no offset added.
  auto gaps = db_->prepare("SELECT from_ms, to_ms FROM gaps WHERE session_id = ? ORDER BY from_ms");
  if (!gaps) return std::move(gaps).error();
  gaps->bind(1, id);
  for (;;) {
    auto row = gaps->step();
    // A failure midway returns the error alone, never a session with part of its gaps.
    if (!row) return std::move(row).error();
    if (!*row) return detail;
    detail.gaps.push_back({static_cast<std::uint64_t>(gaps->integer(0)),
                           static_cast<std::uint64_t>(gaps->integer(1))});
  }
}

}  // namespace vantrel::sessions::sqlite
