/*
 * Loads and saves one JSON object at a fixed path, which is the only state kept between calls.
 * Reading passes the file through checks of kind, size, nesting and shape; when one fails, the
 * file is renamed and the caller gets the reason in place of an object. Writing makes the folder
 * first, then hands the whole text over for a durable replace.
 */
#include "storage/settings_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/bounded_json.hpp"
#include "package/identity.hpp"
#include "storage/durable_file.hpp"
#include "storage/file_errors.hpp"
#include "storage/user_folders.hpp"

namespace vantrel::storage {
namespace {

namespace fs = std::filesystem;

// Settings are a few fields; anything larger is not a file this program wrote.
constexpr std::uintmax_t largest_settings = 256 * 1024;
constexpr int deepest_settings = 16;

Result<Json> read_object(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return Error{"not a file"};
  // A failed size query yields the largest uintmax_t, so it is refused here as well.
  if (fs::file_size(path, error) > largest_settings) return Error{"larger than any settings file"};
  std::ifstream file{path, std::ios::binary};
  const std::string text{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
  if (file.bad() || !file.is_open()) return Error{last_error().message()};
  auto parsed = parse_bounded(text, deepest_settings);
  if (!parsed) return parsed.error();
  if (parsed->is_discarded()) return Error{"not JSON"};
  if (!parsed->is_object()) return Error{"not a JSON object"};
  return std::move(*parsed);
}

}  // namespace

SettingsFile::SettingsFile(fs::path path) : path_(std::move(path)) {}

Result<SettingsFile> SettingsFile::for_this_user(std::string_view file_name) {
  const auto folder = users_config_folder();
  if (!folder) return Error{"no configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  return SettingsFile{*folder / package::application_id / file_name};
}

StoredSettings SettingsFile::read() const {
  std::error_code error;
  // The link itself is examined, not its target: a dangling link counts as present, so it is
  // refused and set aside instead of passing for a first start.
  if (!fs::exists(fs::symlink_status(path_, error))) return {};
  auto object = read_object(path_);
  if (object) return {std::move(*object), std::nullopt};
  fs::path bad = path_;
  // Appends to the name without a separator: "a.json" becomes "a.json.bad" in the same folder.
  bad += ".bad";
  fs::rename(path_, bad, error);
  const std::string where = error ? "left in place: " + error.message() : "set aside as " + bad.string();
  return {std::nullopt, path_.string() + " unusable (" + object.error().message + "), " + where};
}

Result<Done> SettingsFile::write(const Json& object) const {
  std::error_code error;
  fs::create_directories(path_.parent_path(), error);
  // An existing folder sets no error, so only the code is tested.
  if (error) return failure("cannot create", path_.parent_path(), error);
  // Strings that are not valid UTF-8 get replacement characters; the default handler would throw
  // here.
  return replace_file_durably(path_, object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

}  // namespace vantrel::storage
