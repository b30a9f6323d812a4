/*
 * Drives the start_at_login command through its handler, as a caller with JSON arguments would,
 * and checks both the answer and the autostart entry on disk. The fixture points the command at an
 * entry inside a temporary folder, so the tests leave the user's own autostart folder alone.
 * Failures are expected as error messages in the Result, and the exact texts are part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "launch/start_at_login_command.hpp"
#include "unit/temporary_folder.hpp"

namespace vantrel::launch {
namespace {

namespace fs = std::filesystem;

// The handler answers through a callback that captures a local by reference, so it must answer
// before it returns. If it doesn't, the expectation fails and an Error is returned in place of
// reading an empty optional.
Result<Json> invoke(const Command& command, const Json& args) {
  std::optional<Result<Json>> answer;
  command.handler(args, [&](Result<Json> result) { answer = std::move(result); });
  EXPECT_TRUE(answer.has_value()) << "the command did not answer";
  return answer.value_or(Result<Json>{Error{"no answer"}});
}

Json setting(bool enabled, bool hidden) { return Json{{"enabled", enabled}, {"hidden", hidden}}; }

// Members are initialised in the order they are declared, so home must come before entry, which is
// built from its path. The provider lambda captures this and reads entry from the fixture.
struct StartAtLoginCommand : ::testing::Test {
  testing::TemporaryFolder home;
  fs::path entry = home.path() / "autostart" / "com.vantrel.desktop.desktop";
  Command command = start_at_login_command(
      [this]() -> Result<AutostartFile> { return AutostartFile{entry, "/usr/bin/vantrel-desktop"}; });
};

TEST_F(StartAtLoginCommand, IsNamedAsThePagesCallIt) { EXPECT_EQ(command.name, "start_at_login"); }

// The steps share one entry and build on each other, so their order matters. Arguments without
// "enabled" just read the setting: after (true, true), sending hidden false still answers (true,
// true). Turning the entry off answers hidden false even when hidden true was sent along, as there
// is no entry left to hold it.
TEST_F(StartAtLoginCommand, AnswersTheSettingAndChangesItOnlyWhenAsked) {
  const struct {
    Json args;
    Json answer;
    bool entry_exists;
  } steps[] = {
      {Json::object(), setting(false, false), false},
      {{{"enabled", true}}, setting(true, false), true},
      {{{"enabled", true}, {"hidden", true}}, setting(true, true), true},
      {Json::object(), setting(true, true), true},
      {{{"hidden", false}}, setting(true, true), true},  // without "enabled" nothing changes
      {{{"enabled", false}, {"hidden", true}}, setting(false, false), false},
      {{{"enabled", false}}, setting(false, false), false},
  };
  for (const auto& step : steps) {
    const auto answer = invoke(command, step.args);
    ASSERT_TRUE(answer.ok()) << step.args << ": " << answer.error().message;
    EXPECT_EQ(*answer, step.answer) << step.args;
    EXPECT_EQ(fs::exists(entry), step.entry_exists) << step.args;
  }
}

// In the second case "enabled" is valid and "hidden" is not, yet no entry appears: both arguments
// are checked before anything is written. Arguments that aren't an object are reported against
// `enabled`.
TEST_F(StartAtLoginCommand, RefusesMistypedArgumentsWithoutTouchingTheEntry) {
  const struct {
    Json args;
    const char* error;
  } cases[] = {
      {{{"enabled", "yes"}},
       "invalid args `enabled` for command `start_at_login`: invalid type: string, expected a "
       "boolean"},
      {{{"enabled", true}, {"hidden", 1}},
       "invalid args `hidden` for command `start_at_login`: invalid type: number, expected a "
       "boolean"},
      {Json::array({true}),
       "invalid args `enabled` for command `start_at_login`: expected an object of arguments, "
       "got array"},
  };
  for (const auto& c : cases) {
    const auto answer = invoke(command, c.args);
    ASSERT_FALSE(answer.ok()) << c.args;
    EXPECT_EQ(answer.error().message, c.error);
    EXPECT_FALSE(fs::exists(entry)) << c.args;
  }
}

TEST_F(StartAtLoginCommand, ReportsAFileSystemFailureBehindItsChinesePrefix) {
  // A plain file takes the name of the folder the entry needs, so creating that folder fails. The
  // temporary stream is closed at the end of this statement, which puts the file in place before
  // the command runs.
  std::ofstream{home.path() / "autostart"} << "a file where the folder belongs";
  const auto answer = invoke(command, {{"enabled", true}});
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().message.starts_with("开机自启设置失败: cannot create "))
      << answer.error().message;
}

// Here the provider itself fails, so even a plain read is refused, with the provider's reason
// placed behind the same prefix as a file system failure.
TEST(StartAtLoginCommandWithoutAHome, SaysWhyItCannotWork) {
  const auto command = start_at_login_command(
      []() -> Result<AutostartFile> { return Error{"no configuration folder"}; });
  const auto answer = invoke(command, Json::object());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "开机自启设置失败: no configuration folder");
}

}  // namespace
}  // namespace vantrel::launch
