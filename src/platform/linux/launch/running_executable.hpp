#pragma once

#include <filesystem>

#include "core/result.hpp"

namespace vantrel::platform {

// Where the running program's executable is on disk, as the kernel names it. A binary replaced
// while it runs (a package upgrade) is found at its path, where the new binary now is.
Result<std::filesystem::path> running_executable();

}  // namespace vantrel::platform
