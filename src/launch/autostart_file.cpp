#include "launch/autostart_file.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <system_error>

#include "package/identity.hpp"
#include "storage/durable_file.hpp"
#include "storage/file_errors.hpp"
#include "storage/user_folders.hpp"
#include "text/text.hpp"

namespace vantrel::launch {
namespace {

namespace fs = std::filesystem;
using storage::failure;
using storage::last_error;
using storage::replace_file_durably;

constexpr std::uintmax_t largest_entry = 64 * 1024;

// A path as UTF-8 text; none where it is no text: bytes that are not UTF-8 where names are bytes,
// a lone surrogate where names are UTF-16 (which the conversion refuses by throwing).
std::optional<std::string> utf8_text_of(const fs::path& path) {
  std::u8string text;
  try {
    text = path.u8string();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!text::utf8_text(std::span{bytes, text.size()})) return std::nullopt;
  return std::string{text.begin(), text.end()};
}

fs::path entry_in(const fs::path& config_folder) {
  return config_folder / "autostart" / (std::string{package::application_id} + ".desktop");
}

}  // namespace

std::optional<fs::path> autostart_entry_path(std::optional<std::string_view> config_home,
                                             std::optional<std::string_view> home) {
  const auto folder = storage::config_folder(config_home, home);
  if (!folder) return std::nullopt;
  return entry_in(*folder);
}

AutostartFile::AutostartFile(fs::path entry, fs::path executable)
    : entry_(std::move(entry)), executable_(std::move(executable)) {}

Result<AutostartFile> AutostartFile::for_this_user(fs::path executable) {
  const auto folder = storage::users_config_folder();
  if (!folder) return Error{"no configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  return AutostartFile{entry_in(*folder), std::move(executable)};
}

Result<StartAtLogin> AutostartFile::read() const {
  std::error_code error;
  const auto type = fs::status(entry_, error).type();
  if (type == fs::file_type::not_found) return StartAtLogin{};
  if (error) return failure("cannot read", entry_, error);
  // Only a file of a desktop entry's size is read: a folder, a device or a pipe in its place
  // would fail or never end.
  if (type != fs::file_type::regular) return Error{"cannot read " + entry_.string() + ": not a file"};
  if (fs::file_size(entry_, error) > largest_entry) {
    return Error{"cannot read " + entry_.string() + ": larger than any desktop entry"};
  }
  std::ifstream file{entry_, std::ios::binary};
  std::string text{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
  if (file.bad() || !file.is_open()) return failure("cannot read", entry_, last_error());
  // A program whose path is no text has no entry a desktop could read.
  const auto executable = utf8_text_of(executable_);
  if (!executable) return StartAtLogin{};
  return read_autostart_entry(text, *executable);
}

Result<Done> AutostartFile::write(bool hidden) const {
  // Desktop entries are UTF-8 text; a path that is not would make an entry no desktop reads.
  const auto executable = utf8_text_of(executable_);
  if (!executable) return Error{"the program's path is not UTF-8 text"};
  std::error_code error;
  fs::create_directories(entry_.parent_path(), error);
  if (error) return failure("cannot create", entry_.parent_path(), error);

  return replace_file_durably(entry_, autostart_entry_text(*executable, hidden));
}

Result<Done> AutostartFile::remove() const {
  std::error_code error;
  if (fs::is_directory(entry_, error)) return Error{"cannot remove " + entry_.string() + ": a folder"};
  fs::remove(entry_, error);
  if (error) return failure("cannot remove", entry_, error);
  return Done{};
}

}  // namespace vantrel::launch
