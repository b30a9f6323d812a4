#pragma once

#include <filesystem>
#include <system_error>

namespace vantrel::storage {

// Waits until what was written to the file or folder at `path` is on the disk. A folder's names
// are flushed where the system can flush a folder; elsewhere its file system journals them.
std::error_code flush_to_disk(const std::filesystem::path& path);

}  // namespace vantrel::storage
