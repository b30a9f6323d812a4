#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "core/diagnostics.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "storage/settings_file.hpp"

namespace vantrel::sessions {

// One settings record as this user keeps it: read once when made, written whole and durably on
// every change. Safe from any thread. `Record` names how it reads and writes: `Record::to_json`
// and `Record::from_stored` (which reads a missing or malformed field as its default).
template <typename Settings, typename Record>
class KeptSettings {
public:
  // A file that could not be used is set aside (storage::SettingsFile) and said once in a
  // diagnostic line; the settings then start from their defaults. Without a file (no
  // configuration folder) the defaults hold and every change fails with the reason.
  explicit KeptSettings(Result<storage::SettingsFile> file) : file_(std::move(file)) {
    if (!file_) return;
    const auto stored = file_->read();
    if (stored.set_aside) write_diagnostic_line(std::string{Record::log_tag} + *stored.set_aside);
    if (stored.object) current_ = Record::from_stored(*stored.object);
  }

  Settings current() const {
    std::lock_guard lock(mutex_);
    return current_;
  }

  // Writes first: the settings change only once they are on the disk.
  Result<Settings> change(const Settings& wanted) {
    if (!file_) return file_.error();
    std::lock_guard lock(mutex_);
    if (auto written = file_->write(Record::to_json(wanted)); !written) {
      return std::move(written).error();
    }
    current_ = wanted;
    return current_;
  }

private:
  const Result<storage::SettingsFile> file_;
  mutable std::mutex mutex_;
  Settings current_;
};

}  // namespace vantrel::sessions
