/*
 * Calls the command that shows or hides the tray as a page would, with JSON arguments, and checks
 * its answer and its effect on a fake shell. Each call goes through invoke, which hands the
 * arguments to the command's handler and returns the one Result it answers with. The handler
 * checks the arguments first and only then asks the indicator, whose result or error text becomes
 * the answer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "displays/tray_indicator.hpp"
#include "displays/tray_setup.hpp"
#include "displays/tray_visibility_command.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::displays {
namespace {

using testing::FakeShell;


// The callback writes into a local by reference, so the handler has to answer before it returns.
Result<Json> invoke(const Command& command, const Json& args) {
  std::optional<Result<Json>> answer;
  command.handler(args, [&](Result<Json> result) { answer = std::move(result); });
  // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void; the error
  // below then stands in for the missing answer.
  EXPECT_TRUE(answer.has_value()) << "the command did not answer";
  return answer.value_or(Result<Json>{Error{"no answer"}});
}

struct TrayVisibleCommand : ::testing::Test {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  Command command = set_heart_rate_tray_visible_command(indicator);

  void SetUp() override { ASSERT_TRUE(create_heart_rate_tray(shell, std::nullopt).ok()); }
};

TEST_F(TrayVisibleCommand, IsNamedAsThePagesCallIt) {
  EXPECT_EQ(command.name, "set_heart_rate_tray_visible");
}

// The answer is a JSON boolean, not the word that the event carries. The second call also shows
// that unknown keys are ignored.
TEST_F(TrayVisibleCommand, AnswersTheVisibilityNowInForce) {
  const auto hidden = invoke(command, {{"visible", false}});
  ASSERT_TRUE(hidden.ok());
  EXPECT_EQ(*hidden, Json(false));
  EXPECT_FALSE(shell.tray("heart-rate-status")->is_visible());

  const auto shown = invoke(command, {{"visible", true}, {"unused", 1}});
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(*shown, Json(true));
  EXPECT_EQ(shell.events.payloads_of("tray://visibility"),
            (std::vector<std::string>{"false", "true"}));
}

// The key is case-sensitive and its value must be a real boolean: the text "false" and null are
// refused, and so is an array in place of an object. The message has to name the argument.
TEST_F(TrayVisibleCommand, RefusesMissingOrMistypedArgumentsBeforeTouchingTheTray) {
  for (const Json& args : {Json::object(), Json{{"visible", "false"}}, Json{{"Visible", true}},
                           Json{{"visible", nullptr}}, Json::array()}) {
    const auto answer = invoke(command, args);
    ASSERT_FALSE(answer.ok()) << args.dump();
    EXPECT_NE(answer.error().message.find("`visible`"), std::string::npos)
        << answer.error().message;
  }
  EXPECT_TRUE(shell.tray("heart-rate-status")->calls().empty());
  EXPECT_TRUE(shell.events.events().empty());
}

// The indicator's message arrives whole, its prefix included, with nothing added by the command.
TEST_F(TrayVisibleCommand, FailsWithTheTraysTextsAsTheyAre) {
  shell.tray("heart-rate-status")->fail("set_visible", "no item");
  const auto refused = invoke(command, {{"visible", false}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "设置菜单栏显示失败: no item");
}

TEST(TrayVisibleCommandWithoutTray, FailsWithTrayNotFound) {
  FakeShell shell;
  TrayIndicator indicator{shell, shell.events, std::nullopt};
  const auto answer = invoke(set_heart_rate_tray_visible_command(indicator), {{"visible", true}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message, "未找到菜单栏心率显示");
}

}  // namespace
}  // namespace vantrel::displays
