#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantrel::storage {

// This user's folders by the XDG base directory rules: the variable when it holds an absolute
// path, else the fallback under an absolute HOME; none without either. Callers pass the
// environment's values, so that the rules are tested without touching the process's.
std::optional<std::filesystem::path> config_folder(std::optional<std::string_view> config_home,
                                                   std::optional<std::string_view> home);
std::optional<std::filesystem::path> data_folder(std::optional<std::string_view> data_home,
                                                 std::optional<std::string_view> home);

// The same, read from this process's environment.
std::optional<std::filesystem::path> users_config_folder();
std::optional<std::filesystem::path> users_data_folder();

}  // namespace vantrel::storage
