#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace vantrel::testing {

// A new folder of the test's own, removed with everything in it when the test ends.
class TemporaryFolder {
public:
  TemporaryFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory answers false for a name that exists: draw again.
    do {
      path_ = base / ("vantrel-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace vantrel::testing
