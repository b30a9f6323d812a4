/*
 * Checks how command-line arguments turn into a LaunchRequest, and how a request that needs no
 * window is answered in text. The parsing cases run parse_command_line over argument lists and
 * compare the action, the hidden flag and the refused argument. The answering tests build their
 * requests by hand and send them through the answer helper, which captures both streams and the
 * optional exit status. A mistake in parsing therefore doesn't show up as a failure in answering,
 * or the other way round.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "launch/command_line.hpp"
#include "package/identity.hpp"

namespace vantrel::launch {
namespace {

// An empty refused text has two meanings here: nothing was refused, or the refused argument was
// itself empty. The action tells them apart, as the "Nothing" and "Empty" cases show.
struct ParseCase {
  const char* name;
  std::vector<std::string_view> arguments;
  LaunchAction action;
  bool hidden;
  const char* refused;
};

class ParsingTheCommandLine : public ::testing::TestWithParam<ParseCase> {};

// Arguments are taken from left to right until one decides. "--help" before "--bogus" shows the
// help, while "--bogus" before "--version" is refused. "--hidden" decides nothing and just sets
// its flag, so "--hidden" followed by "-x" is refused with hidden still true.
TEST_P(ParsingTheCommandLine, TheFirstArgumentThatDecidesWins) {
  const auto& c = GetParam();
  const auto request = parse_command_line(c.arguments);
  EXPECT_EQ(request.action, c.action);
  EXPECT_EQ(request.hidden, c.hidden);
  EXPECT_EQ(request.refused_argument, c.refused);
}

// The case name becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsingTheCommandLine,
    ::testing::Values(
        ParseCase{"Nothing", {}, LaunchAction::start, false, ""},
        ParseCase{"Hidden", {"--hidden"}, LaunchAction::start, true, ""},
        ParseCase{"HiddenTwice", {"--hidden", "--hidden"}, LaunchAction::start, true, ""},
        ParseCase{"Version", {"--version"}, LaunchAction::show_version, false, ""},
        ParseCase{"Help", {"--help"}, LaunchAction::show_help, false, ""},
        ParseCase{"ShortHelp", {"-h"}, LaunchAction::show_help, false, ""},
        ParseCase{"HelpBeforeUnknown", {"--help", "--bogus"}, LaunchAction::show_help, false, ""},
        ParseCase{"UnknownBeforeVersion", {"--bogus", "--version"}, LaunchAction::refuse, false,
                  "--bogus"},
        ParseCase{"UnknownAfterHidden", {"--hidden", "-x"}, LaunchAction::refuse, true, "-x"},
        ParseCase{"Positional", {"file.txt"}, LaunchAction::refuse, false, "file.txt"},
        ParseCase{"OptionWithValue", {"--hidden=yes"}, LaunchAction::refuse, false,
                  "--hidden=yes"},
        ParseCase{"Empty", {""}, LaunchAction::refuse, false, ""}),
    [](const auto& info) { return info.param.name; });

// An empty status means that the request was not answered in text and the application has to go on
// starting.
struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Answer answer(const LaunchRequest& request) {
  std::ostringstream out;
  std::ostringstream err;
  // This call has to finish before the streams are read below, since it writes its text into them.
  const auto status = answer_without_display(request, out, err);
  return {status, out.str(), err.str()};
}

TEST(AnsweringWithoutADisplay, VersionGoesToStandardOutputWithStatusZero) {
  const auto version = answer({.action = LaunchAction::show_version});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vantrel-desktop " + std::string{package::version} + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(AnsweringWithoutADisplay, HelpGoesToStandardOutputAndNamesEveryOption) {
  const auto help = answer({.action = LaunchAction::show_help});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: vantrel-desktop [OPTION]\n")) << help.out;
  for (const char* option : {"--hidden", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");
}

TEST(AnsweringWithoutADisplay, ARefusedArgumentIsNamedAndTheHelpFollowsOnStandardError) {
  // The expected help comes from a help request instead of a literal, so rewording the help
  // doesn't break this test. What is pinned is that the complaint comes first and the full help
  // follows directly.
  const auto help = answer({.action = LaunchAction::show_help}).out;
  // The wording depends on the argument's form: one with leading dashes is an unrecognized option,
  // a bare word an unexpected argument.
  const struct {
    const char* argument;
    const char* complaint;
  } cases[] = {
      {"--bogus", "vantrel-desktop: unrecognized option '--bogus'\n"},
      {"notes.txt", "vantrel-desktop: unexpected argument 'notes.txt'\n"},
  };
  for (const auto& c : cases) {
    const auto refused = answer({.action = LaunchAction::refuse, .refused_argument = c.argument});
    EXPECT_EQ(refused.status, 2) << c.argument;
    EXPECT_EQ(refused.out, "") << c.argument;
    EXPECT_EQ(refused.err, std::string{c.complaint} + help) << c.argument;
  }
}

TEST(AnsweringWithoutADisplay, AStartIsLeftToTheApplication) {
  const auto start = answer({.action = LaunchAction::start, .hidden = true});
  EXPECT_FALSE(start.status.has_value());
  // Joining the two streams checks with one comparison that both stayed empty.
  EXPECT_EQ(start.out + start.err, "");
}

}  // namespace
}  // namespace vantrel::launch
