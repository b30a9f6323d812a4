"""The executable's command line answers without a display: version and help on standard output
with status 0, an argument it does not know on standard error with the help and status 2."""

import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from webdriver import test_main  # noqa: E402

APP = None


def without_display():
    """An environment in which opening a display or a bus fails at once."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus"
    env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/bus"
    return env


def run(*arguments):
    return subprocess.run([APP, *arguments], capture_output=True, text=True, timeout=30,
                          env=without_display())


class TheCommandLine(unittest.TestCase):
    def test_version_and_help_print_and_exit_zero(self):
        help_text = run("--help").stdout
        self.assertTrue(help_text.startswith("Usage: vantrel-desktop [OPTION]\n"), help_text)
        version = run("--version").stdout
        self.assertRegex(version, r"^vantrel-desktop \d+\.\d+\.\d+\n$")
        for arguments, expected in ((["--version"], version),
                                    (["--help"], help_text),
                                    (["-h"], help_text),
                                    (["--hidden", "--version"], version)):
            with self.subTest(arguments=arguments):
                answered = run(*arguments)
                self.assertEqual((answered.returncode, answered.stdout, answered.stderr),
                                 (0, expected, ""))

    def test_an_unknown_argument_gets_the_help_on_standard_error_and_status_two(self):
        help_text = run("--help").stdout
        for argument, complaint in (("--bogus", "unrecognized option '--bogus'"),
                                    ("notes.txt", "unexpected argument 'notes.txt'")):
            with self.subTest(argument=argument):
                refused = run(argument)
                self.assertEqual(refused.returncode, 2)
                self.assertEqual(refused.stdout, "")
                self.assertEqual(refused.stderr,
                                 f"vantrel-desktop: {complaint}\n{help_text}")

    def test_a_start_without_a_display_fails_with_status_one(self):
        # The contrast to the answers above: this one does try to open the display.
        started = run()
        self.assertEqual(started.returncode, 1, started.stderr)
        self.assertIn("cannot open a display", started.stderr)


if __name__ == "__main__":
    test_main(sys.modules[__name__])
