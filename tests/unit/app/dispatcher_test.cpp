/*
 * Builds dispatchers from small tables of named handlers and checks which names reach a handler.
 * dispatch() returns whether it took the command, and the handlers leave a trace when they run, so
 * a declined name can be told from one that ran silently. A repeated name is caught earlier, when
 * the table is built.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/dispatcher.hpp"

namespace vantrel::app {
namespace {

// A table whose handlers only record that they ran.
struct RecordingTable {
  // The handlers write here through the captured this, so a copy of the table would still record
  // into the original.
  std::vector<std::string> ran;
  Dispatcher dispatcher{{
      {"stop_scan", [this](const Json&, Reply) { ran.emplace_back("stop_scan"); }},
      {"set_floating_settings_window_visible",
       [this](const Json&, Reply) { ran.emplace_back("settings"); }},
  }};
};

TEST(DispatcherRoutesOnlyExactNames, KnownNamesRunTheirCommand) {
  RecordingTable table;
  const Reply ignore = [](Result<Json>) {};
  EXPECT_TRUE(table.dispatcher.dispatch("stop_scan", Json::object(), ignore));
  // This name has 36 characters and stop_scan has 9, so the two calls also cover both ends of the
  // accepted length range.
  EXPECT_TRUE(
      table.dispatcher.dispatch("set_floating_settings_window_visible", Json::object(), ignore));
  EXPECT_EQ(table.ran, (std::vector<std::string>{"stop_scan", "settings"}));
}

TEST(DispatcherRoutesOnlyExactNames, OtherNamesAreDeclinedAndNothingRuns) {
  RecordingTable table;
  const Reply ignore = [](Result<Json>) {};
  // Near misses of the known names: one character short, one too many, other case, a trailing
  // space. unknown_command has an accepted length, so it must fail on the lookup itself.
  for (const std::string name : {"", "stop_sca", "stop_scann", "STOP_SCAN", "stop_scan ",
                                 "set_floating_settings_window_visible_", "unknown_command"}) {
    EXPECT_FALSE(table.dispatcher.dispatch(name, Json::object(), ignore)) << name;
  }
  EXPECT_TRUE(table.ran.empty());
}

TEST(DispatcherRoutesOnlyExactNames, NamesOutsideNineToThirtySixCharactersAreNeverLookedUp) {
  bool ran = false;
  // Both names are accepted into the table, with 5 and 37 characters, so the refusals below come
  // from the length and not from a missing entry.
  const Dispatcher dispatcher{{{"short", [&](const Json&, Reply) { ran = true; }},
                               {std::string_view{"a_name_that_is_thirty_seven_long_xxxx"},
                                [&](const Json&, Reply) { ran = true; }}}};
  const Reply ignore = [](Result<Json>) {};
  EXPECT_FALSE(dispatcher.dispatch("short", Json::object(), ignore));
  EXPECT_FALSE(dispatcher.dispatch("a_name_that_is_thirty_seven_long_xxxx", Json::object(), ignore));
  EXPECT_FALSE(ran);
}

// The program builds its dispatcher at start-up: a second command under a name taken already
// would never run, so the program does not start at all.
TEST(DispatcherRoutesOnlyExactNames, TwoCommandsUnderOneNameAreRefused) {
  const CommandHandler nothing = [](const Json&, Reply) {};
  try {
    // The repeated names are not neighbours, so comparing each entry with the next in the given
    // order would not find them.
    const Dispatcher dispatcher{
        {{"stop_scan", nothing}, {"start_scan", nothing}, {"stop_scan", nothing}}};
    FAIL() << "a dispatcher with a repeated name was built";
  } catch (const std::invalid_argument& refused) {
    EXPECT_STREQ(refused.what(), "two commands are named stop_scan");
  }
}

TEST(DispatcherRoutesOnlyExactNames, NotFoundTextNamesTheCommand) {
  EXPECT_EQ(command_not_found("start_scanner"), "command start_scanner not found");
}

}  // namespace
}  // namespace vantrel::app
