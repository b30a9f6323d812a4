#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vantrel::storage {

// What a settings file held when it was read.
struct StoredSettings {
  // The stored object; none when there is no file yet or it could not be used.
  std::optional<Json> object;
  // Why a file that was there could not be used, and where it was set aside: the caller says
  // so once and goes on with its defaults.
  std::optional<std::string> set_aside;
};

// One small settings document of this user's, kept as a JSON object in the application's
// configuration folder. Read once at start; written whole and durably, so a crash leaves the
// old document or the new one.
class SettingsFile {
public:
  explicit SettingsFile(std::filesystem::path path);

  // "<configuration folder>/<application id>/<file_name>" for this user.
  static Result<SettingsFile> for_this_user(std::string_view file_name);

  // A file that is no JSON object (or cannot be read) is renamed to "<name>.bad" before the
  // defaults are used, so that the next write never destroys what the user may want back.
  StoredSettings read() const;
  // Creates the folder when needed. Every failure comes back with the file system's reason.
  Result<Done> write(const Json& object) const;

  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace vantrel::storage
