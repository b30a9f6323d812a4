/*
 * Picks the user's configuration and data folders from environment values. Both go through one
 * rule that differs only in the variable and the path below HOME, and the functions without
 * parameters just feed it this process's environment.
 */
#include "storage/user_folders.hpp"

#include <cstdlib>

namespace vantrel::storage {
namespace {

namespace fs = std::filesystem;

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  // The view points into the environment's own storage; xdg_folder copies it into a path before
  // returning.
  return std::string_view{value};
}

std::optional<fs::path> xdg_folder(std::optional<std::string_view> variable,
                                   std::optional<std::string_view> home,
                                   const fs::path& below_home) {
  // An empty or relative value counts as unset. With no usable variable and HOME "/home/u",
  // config_folder gives "/home/u/.config".
  if (variable && fs::path{*variable}.is_absolute()) return fs::path{*variable};
  if (home && fs::path{*home}.is_absolute()) return fs::path{*home} / below_home;
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> config_folder(std::optional<std::string_view> config_home,
                                      std::optional<std::string_view> home) {
  return xdg_folder(config_home, home, ".config");
}

std::optional<fs::path> data_folder(std::optional<std::string_view> data_home,
                                    std::optional<std::string_view> home) {
  return xdg_folder(data_home, home, fs::path{".local"} / "share");
}

std::optional<fs::path> users_config_folder() {
  return config_folder(environment("XDG_CONFIG_HOME"), environment("HOME"));
}

std::optional<fs::path> users_data_folder() {
  return data_folder(environment("XDG_DATA_HOME"), environment("HOME"));
}

}  // namespace vantrel::storage
