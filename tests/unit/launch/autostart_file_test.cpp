/*
 * Checks where the autostart entry belongs and how AutostartFile reads, writes and removes it on a
 * real file system. autostart_entry_path picks the location from two optional settings; the other
 * tests hand AutostartFile a path inside a temporary folder, so the user's own autostart folder
 * stays untouched. What is written is compared with autostart_entry_text, and failures are
 * provoked with files and folders of the wrong kind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "launch/autostart_file.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::launch {
namespace {

namespace fs = std::filesystem;

// Absolute on every system: a drive letter is part of an absolute path on some.
const fs::path root = fs::temp_directory_path();

// The first two fields stand for the values of XDG_CONFIG_HOME and HOME, with none for a variable
// that is not set; an expected none means there is no place for the entry.
struct LocationCase {
  const char* name;
  std::optional<fs::path> config_home;
  std::optional<fs::path> home;
  std::optional<fs::path> expected;
};

class FindingTheAutostartFolder : public ::testing::TestWithParam<LocationCase> {};

// The cases hold paths, but the function takes text as it comes from the environment, hence the
// conversion. An empty path becomes an empty string, which is not the same as none.
TEST_P(FindingTheAutostartFolder, FollowsTheXdgBaseDirectoryRules) {
  const auto& c = GetParam();
  const auto config_home = c.config_home ? std::optional{c.config_home->string()} : std::nullopt;
  const auto home = c.home ? std::optional{c.home->string()} : std::nullopt;
  EXPECT_EQ(autostart_entry_path(config_home, home), c.expected);
}

const fs::path entry_name = "com.vantrel.desktop.desktop";

// A usable config home wins even when a home is given. Otherwise .config under the home is used,
// and a home that is relative, such as "li", gives no path at all rather than one that depends on
// the working directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindingTheAutostartFolder,
    ::testing::Values(
        LocationCase{"ConfigHome", root / "cfg", root / "li",
                     root / "cfg" / "autostart" / entry_name},
        LocationCase{"HomeWithoutConfigHome", std::nullopt, root / "li",
                     root / "li" / ".config" / "autostart" / entry_name},
        // A relative or empty XDG_CONFIG_HOME is invalid and ignored.
        LocationCase{"RelativeConfigHome", "cfg", root / "li",
                     root / "li" / ".config" / "autostart" / entry_name},
        LocationCase{"EmptyConfigHome", "", root / "li",
                     root / "li" / ".config" / "autostart" / entry_name},
        LocationCase{"Neither", std::nullopt, std::nullopt, std::nullopt},
        LocationCase{"RelativeHome", std::nullopt, "li", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// cannot be opened reads as an empty string.
std::string contents(const fs::path& path) {
  std::ifstream file{path, std::ios::binary};
  return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// The order of the members counts: entry is built from home, and file from entry. Neither config
// nor autostart exists at the start, so a test that needs them makes them or lets write do it.
struct AnAutostartFile : ::testing::Test {
  testing::TemporaryFolder home;
  fs::path entry = home.path() / "config" / "autostart" / "com.vantrel.desktop.desktop";
  AutostartFile file{entry, "/opt/vantrel/bin/vantrel-desktop"};
};

// What stands where the entry belongs, made by `place` in the entry's path; none for nothing.
struct EntryOnDiskCase {
  // Shown by SCOPED_TRACE when a case fails.
  const char* what_is_there;
  std::function<void(const fs::path&)> place;
  std::optional<StartAtLogin> expected;  // none: the read fails
};

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// anything reads it.
void write_text(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream{path, std::ios::binary} << text;
}

// Three outcomes are kept apart: nothing there is a successful read that says off, another
// program's entry is off as well, and something unreadable is an error.
TEST(AnAutostartFileOnDisk, IsOnOnlyWhileItsEntryStartsThisProgram) {
  const EntryOnDiskCase cases[] = {
      {"nothing", [](const fs::path&) {}, StartAtLogin{}},
      {"this program's entry",
       [](const fs::path& at) {
         write_text(at, autostart_entry_text("/opt/vantrel/bin/vantrel-desktop", false));
       },
       StartAtLogin{.enabled = true}},
      {"this program's entry, in the background",
       [](const fs::path& at) {
         write_text(at, autostart_entry_text("/opt/vantrel/bin/vantrel-desktop", true));
       },
       StartAtLogin{.enabled = true, .hidden = true}},
      {"the entry of a build that has moved since",
       [](const fs::path& at) {
         // Written with hidden set, yet the read must give hidden false, since the entry does not
         // start this program.
         write_text(at, autostart_entry_text("/home/li/old-build/vantrel-desktop", true));
       },
       StartAtLogin{}},
      {"a folder, which cannot be read", [](const fs::path& at) { fs::create_directories(at); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what_is_there);
    // A new folder for each case, so that no entry is left over from the one before.
    testing::TemporaryFolder folder;
    const auto at = folder.path() / "autostart" / "com.vantrel.desktop.desktop";
    c.place(at);
    const auto read = AutostartFile{at, "/opt/vantrel/bin/vantrel-desktop"}.read();
    // Checked before the value is used, because a failed read has none. A failure here ends the
    // whole test, not just this case.
    ASSERT_EQ(read.ok(), c.expected.has_value()) << (read.ok() ? "" : read.error().message);
    if (c.expected) {
      EXPECT_EQ(*read, *c.expected);
    }
  }
}

// A write replaces what is there without asking whose entry it is; turning the setting on again is
// thus how a moved program takes its entry back.
TEST_F(AnAutostartFile, TurnedOnOverAnotherProgramsEntryStartsThisOne) {
  write_text(entry, autostart_entry_text("/home/li/old-build/vantrel-desktop", false));
  ASSERT_TRUE(file.write(true).ok());
  EXPECT_EQ(contents(entry), autostart_entry_text("/opt/vantrel/bin/vantrel-desktop", true));
  EXPECT_EQ(*file.read(), (StartAtLogin{.enabled = true, .hidden = true}));
}

// The first write has to make both config and autostart. The second goes over an existing entry
// and must drop the --hidden option, not add to the text.
TEST_F(AnAutostartFile, WritesTheEntryIntoAFolderItMakesAndRemovesItAgain) {
  ASSERT_TRUE(file.write(true).ok());
  EXPECT_EQ(contents(entry), autostart_entry_text("/opt/vantrel/bin/vantrel-desktop", true));
  EXPECT_EQ(*file.read(), (StartAtLogin{.enabled = true, .hidden = true}));

  ASSERT_TRUE(file.write(false).ok());
  EXPECT_EQ(*file.read(), (StartAtLogin{.enabled = true, .hidden = false}));
  // Nothing but the entry is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator{entry.parent_path()}, fs::directory_iterator{}), 1);

  ASSERT_TRUE(file.remove().ok());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_TRUE(file.remove().ok()) << "removing what is gone already is no failure";
}

// The old entry is replaced whole. If its lines were kept and only Exec changed, Hidden=true would
// stay and the desktop would go on skipping it.
TEST_F(AnAutostartFile, ReplacesAnEntryTheDesktopWasToldToSkip) {
  fs::create_directories(entry.parent_path());
  std::ofstream{entry} << "[Desktop Entry]\nExec=/old/path\nHidden=true\n";
  EXPECT_FALSE(file.read()->enabled);
  ASSERT_TRUE(file.write(false).ok());
  EXPECT_EQ(contents(entry), autostart_entry_text("/opt/vantrel/bin/vantrel-desktop", false));
}

TEST_F(AnAutostartFile, ReportsWhatTheFileSystemRefusesAndLosesNothing) {
  // Root may write anywhere, so the obstacles are of kind, not of permission.
  fs::create_directories(home.path() / "config");
  // A regular file now has the name the folder needs, so the folder cannot be made. The message
  // must name that path, and the file must keep its text.
  std::ofstream{home.path() / "config" / "autostart"} << "a file where the folder belongs";
  const auto written = file.write(true);
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().message.find((home.path() / "config" / "autostart").string()),
            std::string::npos)
      << written.error().message;
  EXPECT_EQ(contents(home.path() / "config" / "autostart"), "a file where the folder belongs");
}

// The text begins as a proper entry but is over 100 KiB long, 26 bytes and then 102400 more. It is
// refused for its size and reported as an error, not as off.
TEST_F(AnAutostartFile, ReadsNothingThatIsNoDesktopEntry) {
  fs::create_directories(entry.parent_path());
  std::ofstream{entry} << "[Desktop Entry]\nExec=/app\n" << std::string(100 * 1024, '#');
  const auto read = file.read();
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().message.find("larger than any desktop entry"), std::string::npos);
}

// The folder is empty, and std::filesystem::remove deletes empty folders too, so remove needs a
// check of its own to leave it standing.
TEST_F(AnAutostartFile, RefusesToTreatAFolderAsItsEntry) {
  fs::create_directories(entry);
  EXPECT_FALSE(file.read().ok());
  EXPECT_FALSE(file.write(false).ok());
  EXPECT_FALSE(file.remove().ok());
  EXPECT_TRUE(fs::is_directory(entry));
}

// A folder name the file system takes but that is no text: a lone byte 0xFF where names are
// bytes, a lone surrogate where they are UTF-16.
fs::path name_that_is_no_text() {
  using unit = fs::path::value_type;
  // The braces make a string of this single unit. The cast is needed because the type of a path's
  // units differs between systems.
  return fs::path::string_type{static_cast<unit>(sizeof(unit) == 1 ? 0xFF : 0xD800)};
}

// The entry's own folder exists and can be written, so the executable's path is the only reason to
// fail. The refusal has to come before the file is created; no empty or partial entry may remain.
TEST(AnAutostartFileForANonUtf8Path, IsRefusedRatherThanWrittenUnreadable) {
  testing::TemporaryFolder home;
  const AutostartFile file{home.path() / "com.vantrel.desktop.desktop",
                           root / "opt" / name_that_is_no_text() / "vantrel-desktop"};
  const auto written = file.write(false);
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().message.find("UTF-8"), std::string::npos);
  EXPECT_FALSE(fs::exists(home.path() / "com.vantrel.desktop.desktop"));
}

}  // namespace
}  // namespace vantrel::launch
