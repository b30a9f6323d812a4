/*
 * Keeps the link preferences in memory beside their file: loaded once at construction, copied out
 * under the lock, and replaced after a successful write.
 */
#include "sessions/link_preferences_store.hpp"

#include <string>
#include <utility>

#include "core/diagnostics.hpp"

namespace vantrel::sessions {

LinkPreferencesStore::LinkPreferencesStore(Result<storage::SettingsFile> file)
    : file_(std::move(file)) {
  if (!file_) return;
  const auto stored = file_->read();
  if (stored.set_aside) write_diagnostic_line("[link-preferences] " + *stored.set_aside);
  if (stored.object) current_ = stored_link_preferences(*stored.object);
}

LinkPreferences LinkPreferencesStore::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

Result<LinkPreferences> LinkPreferencesStore::change(const LinkPreferences& wanted) {
  if (!file_) return file_.error();
  // Held across the write as well, so concurrent changes reach the file and `current_` in the same
  // order, and a failed write leaves the old value.
  std::lock_guard lock(mutex_);
  if (auto written = file_->write(link_preferences_json(wanted)); !written) {
    return std::move(written).error();
  }
  current_ = wanted;
  return current_;
}

}  // namespace vantrel::sessions
