#include "storage/disk_flush_compat.hpp"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "storage/file_errors.hpp"

namespace vantrel::storage {
#ifdef _WIN32

// Windows opens no folder as a file; NTFS journals a rename itself.
std::error_code flush_to_disk(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error) || error) return error;
  const int file = _wopen(path.c_str(), _O_RDWR | _O_BINARY);
  if (file < 0) return last_error();
  const auto flushed = _commit(file) == 0 ? std::error_code{} : last_error();
  _close(file);
  return flushed;
}

#else

// A flush through any descriptor of a file writes all of its data, whoever wrote it.
std::error_code flush_to_disk(const std::filesystem::path& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return last_error();
  const auto flushed = ::fsync(file) == 0 ? std::error_code{} : last_error();
  ::close(file);
  return flushed;
}

#endif

}  // namespace vantrel::storage
