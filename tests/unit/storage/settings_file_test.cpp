/*
 * Checks how per-user config and data folders are derived, and how a settings file is read,
 * written and moved out of the way when unusable. The folder cases only compare computed paths,
 * while the settings cases work on real files in a fresh temporary folder. A read ends here in one
 * of three ways: an object, nothing at all, or a message saying why the old content now lies under
 * ".bad".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "storage/settings_file.hpp"
#include "storage/user_folders.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::storage {
namespace {

namespace fs = std::filesystem;

// The cases turn on absolute versus relative paths, and a literal such as "/x" is not absolute on
// Windows, so they build on a real folder's path.
const fs::path root = fs::temp_directory_path();

// Binary mode keeps line endings as stored, so contents compare byte for byte. A path that cannot
// be opened gives an empty string.
std::string contents_of(const fs::path& path) {
  std::ifstream file{path, std::ios::binary};
  return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// The temporary stream is flushed and closed at the end of the statement, before a test reads the
// path.
void put(const fs::path& path, const std::string& text) {
  std::ofstream{path, std::ios::binary} << text;
}

// An empty optional means unset on input and no usable folder in the result. The name becomes part
// of the test's name, so it must be unique and free of spaces and punctuation.
struct FolderCase {
  const char* name;
  std::optional<std::string> variable;
  std::optional<std::string> home;
  std::optional<fs::path> config;
  std::optional<fs::path> data;
};

// The leading :: is needed: inside vantrel, plain testing finds vantrel::testing, the home of
// TemporaryFolder.
class UserFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UserFolders, FollowTheXdgBaseDirectoryRules) {
  const auto& c = GetParam();
  EXPECT_EQ(config_folder(c.variable, c.home), c.config);
  EXPECT_EQ(data_folder(c.variable, c.home), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFolders,
    ::testing::Values(
        FolderCase{"Variable", (root / "x").string(), (root / "h").string(), root / "x", root / "x"},
        FolderCase{"HomeOnly", std::nullopt, (root / "h").string(), root / "h" / ".config",
                   root / "h" / ".local" / "share"},
        // A relative or empty variable is invalid and ignored, as is a relative HOME.
        FolderCase{"RelativeVariable", "rel", (root / "h").string(), root / "h" / ".config",
                   root / "h" / ".local" / "share"},
        FolderCase{"EmptyVariable", "", (root / "h").string(), root / "h" / ".config",
                   root / "h" / ".local" / "share"},
        FolderCase{"RelativeHome", std::nullopt, "h", std::nullopt, std::nullopt},
        FolderCase{"Neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(SettingsFile, AbsentReadsAsNothingStoredAndNothingSetAside) {
  testing::TemporaryFolder folder;
  const auto stored = SettingsFile{folder.path() / "s.json"}.read();
  EXPECT_FALSE(stored.object);
  EXPECT_FALSE(stored.set_aside);
}

TEST(SettingsFile, WrittenObjectReadsBackAndItsFolderIsMade) {
  testing::TemporaryFolder folder;
  const SettingsFile file{folder.path() / "app" / "s.json"};
  const Json object{{"port", 9000}, {"name", "心率"}};
  ASSERT_TRUE(file.write(object)) << "write failed";
  const auto stored = file.read();
  ASSERT_TRUE(stored.object);
  EXPECT_EQ(*stored.object, object);
  // The ".new" name must be gone once a write has succeeded.
  EXPECT_FALSE(fs::exists(folder.path() / "app" / "s.json.new"));
}

TEST(SettingsFile, WriteWhereNoFolderCanBeMadeSaysWhy) {
  testing::TemporaryFolder folder;
  put(folder.path() / "app", "a file where the folder should be");
  const auto written = SettingsFile{folder.path() / "app" / "s.json"}.write(Json::object());
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().message.find("cannot create"), std::string::npos)
      << written.error().message;
}

struct UnusableCase {
  const char* name;
  std::string text;
  const char* reason;
};

class UnusableSettings : public ::testing::TestWithParam<UnusableCase> {};

// The user's bytes survive as ".bad", whatever was wrong with them, and the next write does not
// touch them.
TEST_P(UnusableSettings, AreSetAsideWithTheirReasonAndDefaultsApply) {
  const auto& c = GetParam();
  testing::TemporaryFolder folder;
  const auto path = folder.path() / "s.json";
  put(path, c.text);
  const SettingsFile file{path};
  const auto stored = file.read();
  EXPECT_FALSE(stored.object);
  ASSERT_TRUE(stored.set_aside);
  EXPECT_NE(stored.set_aside->find(c.reason), std::string::npos) << *stored.set_aside;
  EXPECT_NE(stored.set_aside->find("s.json.bad"), std::string::npos) << *stored.set_aside;
  EXPECT_EQ(contents_of(folder.path() / "s.json.bad"), c.text);
  ASSERT_TRUE(file.write(Json{{"a", 1}}));
  EXPECT_EQ(contents_of(folder.path() / "s.json.bad"), c.text);
}

// Deep is 40 nested arrays, well-formed JSON whose root is no object, yet the nesting must be the
// reason given. Huge is a valid object of 307,209 bytes (300 * 1024 plus 9 around them), so its
// size alone makes it unusable.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableSettings,
    ::testing::Values(UnusableCase{"Truncated", "{\"osc\": {\"port\": 90", "not JSON"},
                      UnusableCase{"Empty", "", "not JSON"},
                      UnusableCase{"Array", "[1, 2]", "not a JSON object"},
                      UnusableCase{"Deep", std::string(40, '[') + std::string(40, ']'),
                                   "nested deeper"},
                      UnusableCase{"Huge", "{\"a\": \"" + std::string(300 * 1024, 'x') + "\"}",
                                   "larger than"}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(SettingsFile, FolderInItsPlaceIsReportedAndLeftAlone) {
  testing::TemporaryFolder folder;
  const auto path = folder.path() / "s.json";
  // A folder under the file's name is renamed as a whole, so what it holds turns up unchanged
  // beneath "s.json.bad".
  fs::create_directory(path);
  put(path / "inside", "kept");
  const auto stored = SettingsFile{path}.read();
  EXPECT_FALSE(stored.object);
  ASSERT_TRUE(stored.set_aside);
  EXPECT_NE(stored.set_aside->find("not a file"), std::string::npos) << *stored.set_aside;
  EXPECT_EQ(contents_of(folder.path() / "s.json.bad" / "inside"), "kept");
}

}  // namespace
}  // namespace vantrel::storage
