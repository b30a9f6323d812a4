#include "storage/durable_file.hpp"

#include <cerrno>
#include <fstream>
#include <string>

#include "storage/disk_flush_compat.hpp"
#include "storage/file_errors.hpp"

namespace vantrel::storage {
namespace {

namespace fs = std::filesystem;

enum class Flush { no, to_disk };

// Writes the draft, flushed when asked; a draft that was not written whole is removed.
Result<Done> write_draft(const fs::path& draft, std::string_view text, Flush flush) {
  std::ofstream file{draft, std::ios::binary | std::ios::trunc};
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  auto error = !file ? last_error() : flush == Flush::to_disk ? flush_to_disk(draft) : std::error_code{};
  if (!error) return Done{};
  std::error_code ignored;
  fs::remove(draft, ignored);
  return failure("cannot write", draft, error);
}

// The draft beside the file, renamed over it: readers see the old text or the new, whole.
Result<Done> replace_with_draft(const fs::path& path, std::string_view text, Flush flush) {
  fs::path draft = path;
  draft += ".new";
  if (auto written = write_draft(draft, text, flush); !written) return written;
  std::error_code error;
  fs::rename(draft, path, error);
  if (!error) return Done{};
  std::error_code ignored;
  fs::remove(draft, ignored);
  return failure("cannot replace", path, error);
}

}  // namespace

Result<Done> replace_file_atomically(const fs::path& path, std::string_view text) {
  return replace_with_draft(path, text, Flush::no);
}

Result<Done> replace_file_durably(const fs::path& path, std::string_view text) {
  if (auto replaced = replace_with_draft(path, text, Flush::to_disk); !replaced) return replaced;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path{"."};
  if (auto error = flush_to_disk(folder); error) return failure("cannot flush", folder, error);
  return Done{};
}

}  // namespace vantrel::storage
