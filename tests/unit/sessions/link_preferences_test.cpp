/*
 * Checks how a remembered sensor and the link-at-start flag are taken from a page, read back from
 * stored JSON and kept on disk by three commands. The first two tests run tables straight through
 * the parsing functions. The fixture tests send commands to one store over a file in a temporary
 * folder, then compare the answer with the store's state and with what a second store reads from
 * that file. The last two tests build a store over a truncated file, and over an error in place of
 * a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "sessions/link_preference_commands.hpp"
#include "sessions/link_preferences.hpp"
#include "sessions/link_preferences_store.hpp"
#include "unit/command_answer.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::sessions {
namespace {

namespace fs = std::filesystem;
using testing::answer_of;

// The id has the one accepted shape, six upper-case hex pairs joined by colons; the first table
// refuses lower case, five pairs and dashes.
const Json strap = {{"id", "C0:FF:EE:00:00:01"}, {"name", "Chest Strap"}};
const Json nothing_kept = {{"autoConnect", false}, {"rememberedSensor", nullptr}};
const Json strap_on_at_start = {{"autoConnect", true}, {"rememberedSensor", strap}};

// The name's limit is checked from both sides: 248 characters pass and 249 are refused. A null or
// absent name passes, but an absent id gets the same answer as a malformed one.
TEST(RememberedSensorFromAPage, TakesOnlyADeviceIdAndABoundedNameOrNull) {
  const struct {
    Json sensor;
    const char* refused;  // nullptr: taken
  } cases[] = {
      {strap, nullptr},
      {{{"id", "C0:FF:EE:00:00:01"}, {"name", nullptr}}, nullptr},
      {{{"id", "C0:FF:EE:00:00:01"}}, nullptr},
      {{{"id", "C0:FF:EE:00:00:01"}, {"name", std::string(248, 'x')}}, nullptr},
      {{{"id", "C0:FF:EE:00:00:01"}, {"name", std::string(249, 'x')}}, "设备名称格式不正确"},
      {{{"id", "C0:FF:EE:00:00:01"}, {"name", 7}}, "设备名称格式不正确"},
      {{{"id", "c0:ff:ee:00:00:01"}, {"name", "Chest Strap"}}, "设备标识格式不正确"},
      {{{"id", "C0:FF:EE:00:00"}}, "设备标识格式不正确"},
      {{{"id", "C0-FF-EE-00-00-01"}}, "设备标识格式不正确"},
      {{{"id", "../../etc/passwd"}}, "设备标识格式不正确"},
      {{{"name", "Chest Strap"}}, "设备标识格式不正确"},
      {"C0:FF:EE:00:00:01", "设备记录格式不正确"},
  };
  for (const auto& c : cases) {
    const auto taken = sensor_from_page(c.sensor);
    if (c.refused == nullptr) {
      EXPECT_TRUE(taken.ok()) << c.sensor;
    } else {
      ASSERT_FALSE(taken.ok()) << c.sensor;
      EXPECT_EQ(taken.error().message, c.refused) << c.sensor;
    }
  }
}

// Each field falls back on its own, except that the flag also depends on the sensor. "yes" loses
// the flag and keeps the strap, while true beside the id "nonsense" loses both.
TEST(StoredLinkPreferences, ReadWhatIsUsableAndTakeTheDefaultsForTheRest) {
  const struct {
    Json stored;
    Json read_as;
  } cases[] = {
      {strap_on_at_start, strap_on_at_start},
      {Json::object(), nothing_kept},
      {Json::array(), nothing_kept},
      {{{"autoConnect", false}, {"rememberedSensor", strap}},
       {{"autoConnect", false}, {"rememberedSensor", strap}}},
      // Linking at start needs a sensor to look for.
      {{{"autoConnect", true}, {"rememberedSensor", nullptr}}, nothing_kept},
      {{{"autoConnect", true}, {"rememberedSensor", {{"id", "nonsense"}}}}, nothing_kept},
      {{{"autoConnect", "yes"}, {"rememberedSensor", strap}},
       {{"autoConnect", false}, {"rememberedSensor", strap}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(link_preferences_json(stored_link_preferences(c.stored)), c.read_as) << c.stored;
  }
}

// Binary mode keeps the bytes as they are, so comparing two readings shows a rewrite that changed
// them. A file that cannot be opened reads as an empty string.
std::string contents_of(const fs::path& path) {
  std::ifstream file{path, std::ios::binary};
  return {std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
}

// The three commands over a store kept in a folder of the test's own.
struct LinkPreferenceCommands : ::testing::Test {
  // Members are built in this order: path needs the folder, store needs path, and commands is made
  // from store. They are destroyed in reverse, so the folder goes last.
  testing::TemporaryFolder home;
  fs::path path = home.path() / "com.vantrel.desktop" / "link-preferences.json";
  LinkPreferencesStore store{storage::SettingsFile{path}};
  std::vector<Command> commands = link_preference_commands(store);

  const Command& command(std::string_view name) const {
    for (const auto& command : commands) {
      if (command.name == name) return command;
    }
    // There is no command to return a reference to, so the throw makes gtest fail the test that
    // asked.
    throw std::out_of_range(std::string{name});
  }
  Result<Json> get() const { return answer_of(command("get_link_preferences")); }
  Result<Json> set(const Json& args) const { return answer_of(command("set_link_preferences"), args); }
  Result<Json> forget() const { return answer_of(command("forget_sensor")); }
  // What the next start reads.
  Json after_restart() const {
    // A new store shares no memory with the fixture's store, so its values can come only from the
    // file.
    return link_preferences_json(LinkPreferencesStore{storage::SettingsFile{path}}.current());
  }
};

TEST_F(LinkPreferenceCommands, StartOffWithNothingRememberedAndWriteNothingUntilAsked) {
  const auto answer = get();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(*answer, nothing_kept);
  // Both building the store and the get above have run by now, and neither may create the file.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(LinkPreferenceCommands, KeepEachAnswerOnTheDiskForTheNextStart) {
  // The steps build on each other. The third can turn linking on without naming a sensor only
  // because the second left the strap in place.
  const struct {
    Json args;
    Json kept;
  } steps[] = {
      {{{"autoConnect", true}, {"rememberedSensor", strap}}, strap_on_at_start},
      // Without "rememberedSensor" the sensor stays.
      {{{"autoConnect", false}}, {{"autoConnect", false}, {"rememberedSensor", strap}}},
      {{{"autoConnect", true}}, strap_on_at_start},
      {{{"autoConnect", false}, {"rememberedSensor", nullptr}}, nothing_kept},
  };
  for (const auto& step : steps) {
    const auto answer = set(step.args);
    ASSERT_TRUE(answer.ok()) << step.args << ": " << answer.error().message;
    // The answer, the store's state and the file must agree after each step, so a change held only
    // in memory fails.
    EXPECT_EQ(*answer, step.kept) << step.args;
    EXPECT_EQ(*get(), step.kept) << step.args;
    EXPECT_EQ(after_restart(), step.kept) << step.args;
  }
}

TEST_F(LinkPreferenceCommands, ForgettingTheSensorAlsoTurnsLinkingAtStartOff) {
  // Starting with both fields set shows that one forget clears both; the flag alone would be a
  // pair that set refuses.
  ASSERT_TRUE(set(strap_on_at_start).ok());
  const auto answer = forget();
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(*answer, nothing_kept);
  EXPECT_EQ(after_restart(), nothing_kept);
}

TEST_F(LinkPreferenceCommands, RefuseWhatCannotBeKeptAndKeepWhatWasThere) {
  // This state differs from the defaults, so a refusal that reset the store would show.
  ASSERT_TRUE(set({{"autoConnect", false}, {"rememberedSensor", strap}}).ok());
  const std::string before = contents_of(path);
  // In the first case a strap is already kept, yet true is refused: an explicit null removes the
  // sensor, while leaving the key out would keep it.
  const struct {
    Json args;
    std::string error;
  } cases[] = {
      {{{"autoConnect", true}, {"rememberedSensor", nullptr}}, "尚未记住设备，无法自动连接"},
      {{{"autoConnect", true}, {"rememberedSensor", {{"id", "C0:FF"}}}}, "设备标识格式不正确"},
      {{{"rememberedSensor", strap}},
       "invalid args `autoConnect` for command `set_link_preferences`: missing required key "
       "autoConnect"},
  };
  for (const auto& c : cases) {
    const auto answer = set(c.args);
    ASSERT_FALSE(answer.ok()) << c.args;
    EXPECT_EQ(answer.error().message, c.error) << c.args;
  }
  EXPECT_EQ(contents_of(path), before);
  EXPECT_EQ(*get(), (Json{{"autoConnect", false}, {"rememberedSensor", strap}}));
}

TEST_F(LinkPreferenceCommands, AFailedWriteIsAnsweredWithItsReasonAndChangesNothing) {
  // An ordinary file then takes the folder's name, so no settings file can be created below it.
  fs::remove_all(path.parent_path());
  std::ofstream{path.parent_path()} << "a file where the folder goes";
  const auto answer = set(strap_on_at_start);
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().message.starts_with("保存连接偏好失败: ")) << answer.error().message;
  // The strap must not stay in memory after its write failed, or this run would hold a choice that
  // the next start does not find.
  EXPECT_EQ(*get(), nothing_kept);
}

TEST(LinkPreferencesStore, AnUnusableFileIsSetAsideSaidOnceAndTheDefaultsHold) {
  testing::TemporaryFolder home;
  const auto path = home.path() / "link-preferences.json";
  std::ofstream{path} << "{\"autoConnect\": tru";
  ::testing::internal::CaptureStderr();
  // Built while stderr is captured, because the constructor is what reads the file and reports on
  // it.
  const LinkPreferencesStore store{storage::SettingsFile{path}};
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(link_preferences_json(store.current()), nothing_kept);
  EXPECT_TRUE(fs::exists(home.path() / "link-preferences.json.bad"));
  EXPECT_TRUE(said.starts_with("[link-preferences] ")) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(LinkPreferencesStore, WithoutAConfigurationFolderTheDefaultsHoldAndAChangeSaysWhy) {
  LinkPreferencesStore store{Error{"no configuration folder"}};
  EXPECT_EQ(link_preferences_json(store.current()), nothing_kept);
  // The pair is valid in itself, so the refusal comes from the missing folder, with that same
  // error handed back.
  const auto changed = store.change({true, RememberedSensor{"C0:FF:EE:00:00:01", std::nullopt}});
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error().message, "no configuration folder");
}

}  // namespace
}  // namespace vantrel::sessions
