#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "sessions/session_store.hpp"
#include "sessions/sqlite/sqlite_database.hpp"

namespace vantrel::sessions::sqlite {

// The sessions in one SQLite file, in WAL mode: a crash loses nothing committed. The file is this
// process's alone while the store is open; the history view reads through the store.
class SqliteSessionStore final : public SessionStore {
public:
  // Never fails: a file that cannot be opened or used leaves the store unavailable with the
  // reason, and one written by a newer version is opened read-only.
  static std::unique_ptr<SqliteSessionStore> open(const std::filesystem::path& path);

  StoreState state() const override;
  Result<std::int64_t> begin_session(std::uint64_t started_ms, const std::string& device_id,
                                     const std::optional<std::string>& device_name) override;
  Result<Done> append(std::int64_t session, std::span<const RecordedSample> samples,
                      std::span<const SessionGap> gaps) override;
  Result<Done> note_battery(std::int64_t session, std::uint8_t level) override;
  Result<Done> note_device_info(std::int64_t session, const DeviceInfo& info) override;
  Result<Done> close_session(std::int64_t session) override;
  Result<std::vector<SessionSummary>> list_sessions() override;
  Result<SessionDetail> session(std::int64_t id) override;
  Result<bool> delete_session(std::int64_t id) override;
  Result<std::uint64_t> delete_sessions_before(std::uint64_t cutoff_ms) override;

private:
  // Where the session being recorded stands: this store is its only writer, so an append needs
  // no read first.
  struct Appending {
    std::int64_t id = 0;
    std::uint64_t started_ms = 0;
    std::int64_t next_seq = 0;
  };

  SqliteSessionStore(std::optional<Database> db, StoreState state)
      : db_(std::move(db)), state_(std::move(state)) {}
  Result<Database*> writable();
  // Runs `work` in one transaction; a failure rolls it back and is kept as the store's problem.
  template <typename Work>
  Result<Done> in_transaction(Work&& work);
  Result<Done> close_interrupted_sessions();
  // What the file says of `session` unless it is the one being appended to.
  Result<Appending> appending(Database& db, std::int64_t session);

  std::optional<Database> db_;
  StoreState state_;
  std::optional<Appending> appending_;
};

}  // namespace vantrel::sessions::sqlite
