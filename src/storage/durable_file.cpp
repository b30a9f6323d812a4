#include "storage/durable_file.hpp"

#include <cerrno>
#include <fstream>
#include <string>

#include "storage/disk_flush_compat.hpp"
#include "storage/file_errors.hpp"

namespace vantrel::storage {
namespace {

namespace fs = std::filesystem;

// Writes the draft and flushes it; a draft that did not reach the disk whole is removed.
Result<Done> write_draft(const fs::path& draft, std::string_view text) {
  std::ofstream file{draft, std::ios::binary | std::ios::trunc};
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  auto error = file ? flush_to_disk(draft) : last_error();
  if (!error) return Done{};
  std::error_code ignored;
  fs::remove(draft, ignored);
  return failure("cannot write", draft, error);
}

}  // namespace

Result<Done> replace_file_durably(const fs::path& path, std::string_view text) {
  fs::path draft = path;
  draft += ".new";
  if (auto written = write_draft(draft, text); !written) return written;
  std::error_code error;
  fs::rename(draft, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(draft, ignored);
    return failure("cannot replace", path, error);
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path{"."};
  if (error = flush_to_disk(folder); error) return failure("cannot flush", folder, error);
  return Done{};
}

}  // namespace vantrel::storage
