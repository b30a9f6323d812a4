#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.hpp"
#include "launch/autostart_entry.hpp"

namespace vantrel::launch {

// Where the entry lives: "autostart/<application id>.desktop" in the user's configuration
// folder, which is XDG_CONFIG_HOME when that is an absolute path and "~/.config" otherwise (the
// XDG base directory rules). None without either.
std::optional<std::filesystem::path> autostart_entry_path(std::optional<std::string_view> config_home,
                                                          std::optional<std::string_view> home);

// The start-at-login entry of one executable in one place. Every failure comes back with the
// file system's own reason.
class AutostartFile {
public:
  AutostartFile(std::filesystem::path entry, std::filesystem::path executable);

  // This user's entry for the given executable: the running one, which only the platform can
  // name.
  static Result<AutostartFile> for_this_user(std::filesystem::path executable);

  // On only while the entry starts this executable: one that a moved or older build left starts
  // that build, and reads as off.
  Result<StartAtLogin> read() const;
  // Replaces the entry whole and puts it on the disk, so a login never finds half of one; an
  // entry of another program is replaced by one that starts this executable.
  Result<Done> write(bool hidden) const;
  Result<Done> remove() const;

private:
  std::filesystem::path entry_;
  std::filesystem::path executable_;
};

}  // namespace vantrel::launch
