#pragma once

#include <filesystem>

#include "core/json.hpp"
#include "core/result.hpp"
#include "outputs/output_settings.hpp"
#include "storage/settings_file.hpp"

namespace vantrel::outputs {

// The output settings as this user keeps them. Read once at start; a change is written whole
// and durably before it is kept, so what the app runs with is what the next start reads.
// UI thread only.
class OutputSettingsStore {
public:
  // A file that cannot be used, or holds values that are not valid, leaves the defaults in
  // force and is said in one diagnostic line. Without a file (no configuration folder) the
  // defaults hold and every change is refused with the reason.
  OutputSettingsStore(Result<storage::SettingsFile> file, OutputSettings defaults);

  // "<configuration folder>/com.vantrel.desktop/outputs.json", the text file under the data folder.
  static OutputSettingsStore for_this_user();

  const OutputSettings& current() const { return current_; }

  // The whole record, validated, then written; on any error nothing changes.
  Result<OutputSettings> change(const Json& value);

private:
  Result<storage::SettingsFile> file_;
  OutputSettings current_;
};

// Defaults only: a system that keeps no settings file refuses every change.
OutputSettingsStore settings_kept_nowhere();

}  // namespace vantrel::outputs
