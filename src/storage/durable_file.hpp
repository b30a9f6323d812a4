#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.hpp"

namespace vantrel::storage {

// Puts `text` at `path` whole or not at all, and on the disk before it returns: a login after a
// crash or a power cut finds either the file as it was or the new one, never half of one or an
// empty one. The text is written beside the file, flushed, renamed over it, and the rename is
// flushed with its folder. Every failure comes back with the file system's own reason, and
// leaves the file as it was.
Result<Done> replace_file_durably(const std::filesystem::path& path, std::string_view text);

// The same without waiting for the disk: readers never see half a file, but a crash may leave
// the old text. For values replaced many times a second, which the next one supersedes anyway.
Result<Done> replace_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace vantrel::storage
