#include "platform/linux/launch/running_executable.hpp"

#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::platform {
namespace {

// The kernel marks the old path of a binary replaced on disk with this suffix.
constexpr std::string_view replaced_suffix = " (deleted)";

}  // namespace

Result<std::filesystem::path> running_executable() {
  std::error_code error;
  std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return Error{"cannot tell where the program is: " + error.message()};
  if (path.ends_with(replaced_suffix)) path.resize(path.size() - replaced_suffix.size());
  return std::filesystem::path{path};
}

}  // namespace vantrel::platform
