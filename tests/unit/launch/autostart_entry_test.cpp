/*
 * Checks the text of the desktop entry that starts the application at login, both as written and
 * as read back. autostart_entry_text turns an executable and a hidden flag into the entry;
 * read_autostart_entry takes such a text and the executable it should start, and tells whether a
 * login starts that program and whether hidden. No disk is touched, so files found in odd states
 * are given as plain strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "launch/autostart_entry.hpp"

namespace vantrel::launch {
namespace {

// The whole text is compared, so any new key or changed order has to be entered here too. Without
// hidden, Exec carries no option.
TEST(AnAutostartEntry, StartsThisExecutableAndNamesTheApplication) {
  EXPECT_EQ(autostart_entry_text("/usr/bin/vantrel-desktop", false),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vantrel桌面版\n"
            "Comment=Desktop BLE heart rate monitor for vantrel\n"
            "Exec=/usr/bin/vantrel-desktop\n"
            "Icon=vantrel-desktop\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

// The second path has a blank in it, so writer and reader must agree on quoting; otherwise it
// would be read as two arguments and no longer match the executable.
TEST(AnAutostartEntry, ReadsBackWhatWasWritten) {
  for (const bool hidden : {false, true}) {
    for (const char* executable : {"/usr/bin/vantrel-desktop", "/home/li wei/构建/vantrel-desktop"}) {
      EXPECT_EQ(read_autostart_entry(autostart_entry_text(executable, hidden), executable),
                (StartAtLogin{.enabled = true, .hidden = hidden}))
          << executable << " hidden=" << hidden;
    }
  }
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct ReadCase {
  const char* name;
  const char* text;
  StartAtLogin expected;
};

class ReadingAnEntryFoundOnDisk : public ::testing::TestWithParam<ReadCase> {};

// Every case is read as the entry of the program "/app".
TEST_P(ReadingAnEntryFoundOnDisk, TellsWhetherAndHowALoginStartsTheApplication) {
  EXPECT_EQ(read_autostart_entry(GetParam().text, "/app"), GetParam().expected);
}

// Off also means hidden is false: an entry that starts another program with --hidden reads as
// plain off, with no trace of the option.
constexpr StartAtLogin off{};
constexpr StartAtLogin on{.enabled = true, .hidden = false};
constexpr StartAtLogin on_hidden{.enabled = true, .hidden = true};

// The entry counts as on only if the first argument of Exec in the [Desktop Entry] group is this
// program and neither Hidden=true nor X-GNOME-Autostart-enabled=false switches it off. The
// arguments are split before --hidden is looked for, so "--hidden x" in quotes is one other
// argument and leaves hidden false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingAnEntryFoundOnDisk,
    ::testing::Values(
        ReadCase{"Empty", "", off},
        ReadCase{"NoExec", "[Desktop Entry]\nType=Application\n", off},
        ReadCase{"EmptyExec", "[Desktop Entry]\nExec=\n", off},
        ReadCase{"BrokenExec", "[Desktop Entry]\nExec=\"/app\n", off},
        ReadCase{"ExecInAnotherGroup", "[Desktop Action x]\nExec=/app\n", off},
        ReadCase{"HiddenByTheDesktop", "[Desktop Entry]\nExec=/app\nHidden=true\n", off},
        ReadCase{"TurnedOffBySettings",
                 "[Desktop Entry]\nExec=/app\nX-GNOME-Autostart-enabled=false\n", off},
        ReadCase{"Plain", "[Desktop Entry]\nExec=/app\n", on},
        ReadCase{"WindowsLineEnds", "[Desktop Entry]\r\nExec=/app --hidden\r\n", on_hidden},
        ReadCase{"BlanksAroundEquals", "[Desktop Entry]\nExec = /app --hidden\n", on_hidden},
        ReadCase{"CommentsAndOtherGroups",
                 "# written by hand\n[Desktop Entry]\n#Exec=/old\nExec=/app\n"
                 "[Desktop Action quit]\nExec=/app --hidden\n",
                 on},
        ReadCase{"HiddenFalse", "[Desktop Entry]\nExec=/app --hidden\nHidden=false\n",
                 on_hidden},
        ReadCase{"HiddenOptionInsideAQuotedArgument", "[Desktop Entry]\nExec=/app \"--hidden x\"\n",
                 on},
        ReadCase{"ThisProgramQuoted", "[Desktop Entry]\nExec=\"/app\" --hidden\n", on_hidden},
        // An entry a moved or older build left starts that build, not this one.
        ReadCase{"AnotherProgram", "[Desktop Entry]\nExec=/old/build/app\n", off},
        ReadCase{"AnotherProgramHidden", "[Desktop Entry]\nExec=/old/build/app --hidden\n", off},
        ReadCase{"ThisProgramAsAnArgumentOfAnother", "[Desktop Entry]\nExec=/usr/bin/env /app\n",
                 off},
        ReadCase{"APrefixOfThisProgram", "[Desktop Entry]\nExec=/ap\n", off}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vantrel::launch
