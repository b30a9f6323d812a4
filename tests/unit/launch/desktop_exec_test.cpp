#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/desktop_exec.hpp"

namespace vantrel::launch {
namespace {

using Arguments = std::vector<std::string>;

struct ExecCase {
  const char* name;
  Arguments arguments;
  const char* value;  // as it stands in the file
};

class WritingAnExecValue : public ::testing::TestWithParam<ExecCase> {};

TEST_P(WritingAnExecValue, QuotesWhereTheEntryFormatSaysAndReadsBackTheSame) {
  const auto& c = GetParam();
  EXPECT_EQ(exec_value(c.arguments), c.value);
  EXPECT_EQ(exec_arguments(c.value), c.arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WritingAnExecValue,
    ::testing::Values(
        ExecCase{"PlainPath", {"/usr/bin/vantrel-desktop"}, "/usr/bin/vantrel-desktop"},
        ExecCase{"WithOption", {"/usr/bin/vantrel-desktop", "--hidden"},
                 "/usr/bin/vantrel-desktop --hidden"},
        ExecCase{"Blank", {"/home/li wei/bin/app"}, R"("/home/li wei/bin/app")"},
        // Inside quotes: backslash-escaped, then the backslash doubled as a string value.
        ExecCase{"DoubleQuote", {R"(/opt/a"b)"}, R"("/opt/a\\"b")"},
        ExecCase{"Dollar", {"/opt/$HOME"}, R"("/opt/\\$HOME")"},
        ExecCase{"Backtick", {"/opt/`id`"}, R"("/opt/\\`id\\`")"},
        ExecCase{"Backslash", {R"(/opt/a\b)"}, R"("/opt/a\\\\b")"},
        ExecCase{"SingleQuote", {"/opt/it's"}, R"("/opt/it's")"},
        ExecCase{"ShellCharacters", {"/opt/a;b|c&d"}, R"("/opt/a;b|c&d")"},
        // Never read as a field code such as %U.
        ExecCase{"Percent", {"/opt/100%U"}, "/opt/100%%U"},
        ExecCase{"PercentQuoted", {"/opt/100% U"}, R"("/opt/100%% U")"},
        ExecCase{"LineBreak", {"/opt/a\nb"}, R"("/opt/a\nb")"},
        ExecCase{"Tab", {"/opt/a\tb"}, R"("/opt/a\tb")"},
        ExecCase{"ChineseFolder", {"/home/李/桌面/app"}, "/home/李/桌面/app"},
        ExecCase{"EmptyArgument", {"/app", ""}, R"(/app "")"}),
    [](const auto& info) { return info.param.name; });

TEST(ReadingAnExecValue, SplitsOnRunsOfBlanksAndKnowsTheBlankEscape) {
  EXPECT_EQ(exec_arguments("  /app   --hidden "), (Arguments{"/app", "--hidden"}));
  EXPECT_EQ(exec_arguments(R"(/app\s--hidden)"), (Arguments{"/app", "--hidden"}));
  EXPECT_EQ(exec_arguments(""), Arguments{});
}

TEST(ReadingAnExecValue, KeepsOtherFieldCodesAsWritten) {
  EXPECT_EQ(exec_arguments("/app %U"), (Arguments{"/app", "%U"}));
}

TEST(ReadingAnExecValue, RefusesBrokenQuotingOrEscaping) {
  for (const char* broken : {
           R"("/opt/app)",        // quote never closed
           R"("/opt/a\\xb")",     // \x is no escape inside quotes
           R"(/opt/app\)",        // a string value ending in a lone backslash
           R"(/opt/a\qb)",        // \q is no string escape
       }) {
    EXPECT_FALSE(exec_arguments(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace vantrel::launch
