#pragma once

#include <mutex>

#include "core/result.hpp"
#include "sessions/link_preferences.hpp"
#include "storage/settings_file.hpp"

namespace vantrel::sessions {

// The link preferences as this user keeps them: read once when made, written whole and durably
// on every change. Safe from any thread.
class LinkPreferencesStore {
public:
  // The file's name in the user's configuration folder.
  static constexpr std::string_view file_name = "link-preferences.json";

  // A file that could not be used is set aside (storage::SettingsFile) and said once in a
  // diagnostic line; the preferences then start from their defaults. Without a file (no
  // configuration folder) the defaults hold and every change fails with the reason.
  explicit LinkPreferencesStore(Result<storage::SettingsFile> file);

  LinkPreferences current() const;

  // Writes first: the preferences change only once they are on the disk.
  Result<LinkPreferences> change(const LinkPreferences& wanted);

private:
  const Result<storage::SettingsFile> file_;
  mutable std::mutex mutex_;
  LinkPreferences current_;
};

}  // namespace vantrel::sessions
