/*
 * Checks how the output settings survive between starts. A store reads its file when it is made
 * and falls back to the given defaults; change() checks a record, saves it, and only then makes it
 * current. The tests watch three things together: the current settings, the bytes on disk and the
 * lines written to stderr. The last test puts the get and set commands over a store and sees what
 * reaches the outputs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "outputs/output_settings_commands.hpp"
#include "outputs/output_settings_store.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::outputs {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that line endings are compared as stored. A file that does not exist gives an
// empty string.
std::string stored_text(const fs::path& path) {
  std::ifstream file{path, std::ios::binary};
  return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// The handler has to answer before it returns, because the callback writes into a local of this
// function. If it did not, the check fails and the caller gets an error result in place of an
// empty optional.
Result<Json> invoke(const Command& command, const Json& args) {
  std::optional<Result<Json>> answer;
  command.handler(args, [&](Result<Json> result) { answer = std::move(result); });
  EXPECT_TRUE(answer.has_value()) << "the command did not answer";
  return answer.value_or(Result<Json>{Error{"no answer"}});
}

// A user's configuration folder of the test's own, and what a store made over it said at start.
struct OutputSettingsFile : ::testing::Test {
  // Declared before `path`, which is built from it: members are initialized in the order they are
  // declared.
  testing::TemporaryFolder config;
  fs::path path = config.path() / "com.vantrel.desktop" / "outputs.json";
  // Absolute on every system: a drive letter is part of an absolute path on some.
  OutputSettings defaults = default_output_settings(fs::temp_directory_path() / "heart-rate.txt");

  // Differs from the defaults in both outputs it turns on, yet stays valid: the text file keeps
  // its absolute default path, without which turning it on would be refused.
  OutputSettings turned_on() const {
    auto settings = defaults;
    settings.osc = {true, "192.168.1.20", 9001, "/avatar/parameters/"};
    settings.text_file.enabled = true;
    return settings;
  }

  void put(const std::string& text) const {
    // An ofstream does not create missing folders. The stream below is a temporary and is closed
    // at the end of its statement, so a store made next reads the whole text.
    fs::create_directories(path.parent_path());
    std::ofstream{path, std::ios::binary} << text;
  }

  // The store's settings at start, and its diagnostic lines.
  std::pair<OutputSettings, std::string> start() const {
    ::testing::internal::CaptureStderr();
    // The file is read in the constructor, so capturing has to begin before this line, or the
    // diagnostics would be missed.
    OutputSettingsStore store{storage::SettingsFile{path}, defaults};
    return {store.current(), ::testing::internal::GetCapturedStderr()};
  }
};

TEST_F(OutputSettingsFile, AbsentMeansEveryOutputOffAndNothingSaid) {
  EXPECT_EQ(start(), std::pair(defaults, std::string{}));
}

TEST_F(OutputSettingsFile, WrittenByAChangeIsWhatTheNextStartRuns) {
  {
    // This store is gone at the end of the block. The second one, made in start(), can know the
    // settings only from the file.
    OutputSettingsStore store{storage::SettingsFile{path}, defaults};
    const auto changed = store.change(to_json(turned_on()));
    ASSERT_TRUE(changed.ok()) << changed.error().message;
    EXPECT_EQ(store.current(), turned_on());
  }
  EXPECT_EQ(start(), std::pair(turned_on(), std::string{}));
}

TEST_F(OutputSettingsFile, CorruptIsSetAsideSaidOnceAndLeavesTheOutputsOff) {
  // Cut off in the middle of `true`, so it is not JSON at all. The bytes are kept under the .bad
  // name and the original is moved away, which leaves the next start with an absent file and
  // nothing to say.
  put("{\"osc\": {\"enabled\": tru");
  const auto [settings, said] = start();
  EXPECT_EQ(settings, defaults);
  EXPECT_EQ(stored_text(path.string() + ".bad"), "{\"osc\": {\"enabled\": tru");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(said, "[outputs] " + path.string() + " unusable (not JSON), set aside as " +
                      path.string() + ".bad; outputs off\n");
}

TEST_F(OutputSettingsFile, HoldingABadValueLeavesTheOutputsOffAndSaysWhichField) {
  auto settings = to_json(turned_on());
  // Well-formed JSON with one value out of range is treated differently from a corrupt file: it
  // stays where it is. The whole record is dropped, not just the port, so the valid text file
  // settings do not run either.
  settings["osc"]["port"] = 70000;
  put(settings.dump());
  const auto [running, said] = start();
  EXPECT_EQ(running, defaults);
  EXPECT_EQ(said, "[outputs] " + path.string() +
                      " not used (输出设置无效: osc.port 须为 1 到 65535 之间的整数); outputs off\n");
  EXPECT_EQ(stored_text(path), settings.dump()) << "the user's file is theirs until they save";
}

TEST_F(OutputSettingsFile, RefusedChangesLeaveFileAndSettingsAsTheyWere) {
  OutputSettingsStore store{storage::SettingsFile{path}, defaults};
  ASSERT_TRUE(store.change(to_json(turned_on())).ok());
  const auto before = stored_text(path);
  auto bad = to_json(turned_on());
  // One bad field refuses the whole record. The check comes before the save, so neither the file
  // nor the current settings are touched.
  bad["textFile"]["path"] = "relative.txt";
  EXPECT_EQ(store.change(bad).error().message, "输出设置无效: textFile.path 须为文件的绝对路径");
  EXPECT_EQ(store.current(), turned_on());
  EXPECT_EQ(stored_text(path), before);
}

TEST_F(OutputSettingsFile, ThatCannotBeWrittenRefusesTheChangeWithTheReason) {
  // A plain file with the folder's name blocks the folder whatever rights the tests run with,
  // which removing write permission would not do for an administrator.
  std::ofstream{config.path() / "com.vantrel.desktop"} << "a file where the folder belongs";
  OutputSettingsStore store{storage::SettingsFile{path}, defaults};
  const auto changed = store.change(to_json(turned_on()));
  ASSERT_FALSE(changed.ok());
  EXPECT_TRUE(changed.error().message.starts_with("输出设置保存失败: ")) << changed.error().message;
  // Settings that could not be saved are not taken over, so what runs and what the next start
  // would read stay the same.
  EXPECT_EQ(store.current(), defaults);
}

TEST(OutputSettingsStore, WithoutAConfigurationFolderRunsTheDefaultsAndRefusesChanges) {
  // The text file path is empty here, which is valid while that output is off. The refusal below
  // therefore comes from saving, not from the check of the record.
  const auto defaults = default_output_settings({});
  OutputSettingsStore store{Error{"no configuration folder"}, defaults};
  EXPECT_EQ(store.current(), defaults);
  EXPECT_EQ(store.change(to_json(defaults)).error().message, "输出设置保存失败: no configuration folder");
}

TEST_F(OutputSettingsFile, CommandsAnswerTheRecordAndHandOnlyStoredChangesToTheOutputs) {
  OutputSettingsStore store{storage::SettingsFile{path}, defaults};
  std::vector<OutputSettings> applied;
  const auto commands =
      output_settings_commands(store, [&](const OutputSettings& s) { applied.push_back(s); });
  ASSERT_EQ(commands.size(), 2u);
  const auto& get = commands[0];
  const auto& set = commands[1];
  EXPECT_EQ(get.name, "get_output_settings");
  EXPECT_EQ(set.name, "set_output_settings");

  EXPECT_EQ(*invoke(get, Json::object()), to_json(defaults));
  EXPECT_EQ(*invoke(set, to_json(turned_on())), to_json(turned_on()));
  // An empty object lacks the required parts and is refused. The get that follows still answers
  // the earlier record, and `applied` holds one entry: the callback is not called for a refused
  // change.
  EXPECT_FALSE(invoke(set, Json::object()).ok());
  EXPECT_EQ(*invoke(get, Json::object()), to_json(turned_on()));
  EXPECT_EQ(applied, std::vector{turned_on()});
}

}  // namespace
}  // namespace vantrel::outputs
