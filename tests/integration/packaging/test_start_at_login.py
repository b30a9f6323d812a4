"""The "开机自启" switch end to end: the real executable, installed under a folder whose name
needs quoting, driven through WebKitWebDriver with a configuration folder of the test's own. The
switch writes and removes the autostart entry; the entry's Exec line starts that executable; with
the background option the start shows no main window while a panel hosts the tray, and shows it
where there is none."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
sys.path.insert(0, str(ROOT / "tests" / "integration" / "tray_e2e"))
import desktop  # noqa: E402
from desktop import SimulatedPanel, visible_windows_of  # noqa: E402
from webdriver import Session, test_main, wait_for  # noqa: E402

APP = None
LOGIN_SWITCH = "#settings-start-at-login"
HIDDEN_SWITCH = "#settings-start-hidden"

# The escapes of a desktop entry's string values, undone before the Exec line's quoting is read.
STRING_ESCAPES = {"\\\\": "\\", "\\s": " ", "\\n": "\n", "\\t": "\t", "\\r": "\r"}


def exec_arguments(entry_text):
    """The command of an entry's Exec key. Inside double quotes a desktop entry escapes the
    same four characters as a POSIX shell, so shlex reads the quoting once the string escapes are
    undone."""
    value = re.search(r"^Exec=(.*)$", entry_text, re.MULTILINE).group(1)
    value = re.sub(r"\\[\\sntr]", lambda escape: STRING_ESCAPES[escape.group(0)], value)
    return [argument.replace("%%", "%") for argument in shlex.split(value)]


class TheStartAtLoginSwitch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-autostart-"))
        cls.addClassCleanup(shutil.rmtree, cls.home, ignore_errors=True)
        # Installed as a user would find it after unpacking: a folder with a blank and Chinese.
        cls.installed = cls.home / "安装 目录" / "bin" / "vantrel-desktop"
        cls.installed.parent.mkdir(parents=True)
        shutil.copy2(APP, cls.installed)
        cls.config = cls.home / "config"
        cls.entry = cls.config / "autostart" / "com.vantrel.desktop.desktop"
        cls.panel = SimulatedPanel()
        cls.addClassCleanup(cls.panel.stop)
        cls.panel.start_watcher()
        env = {**cls.panel.env(), "XDG_CONFIG_HOME": str(cls.config)}
        cls.session = Session(str(cls.installed), cls.home / "driven.log", env=env)
        cls.addClassCleanup(cls.session.close)
        cls.session.wait_for_page()
        settings = 'button[aria-label="打开设置"]'
        if not wait_for(lambda: cls.session.call(f"!!document.querySelector('{settings}')")["ok"],
                        timeout=30):
            raise AssertionError("the main page shows no settings button")
        cls.session.click(settings)

    def switch_state(self, selector):
        answer = self.session.call(
            f"document.querySelector({selector!r})?.getAttribute('aria-checked') ?? null")
        return answer.get("ok")

    def flip(self, selector, expected):
        self.assertTrue(wait_for(lambda: self.switch_state(selector) is not None, timeout=15))
        self.session.click(selector)
        self.assertTrue(wait_for(lambda: self.switch_state(selector) == expected, timeout=15),
                        f"{selector} stayed {self.switch_state(selector)}")

    def start_from_entry(self, env):
        command = exec_arguments(self.entry.read_text())
        log = open(self.home / "from-entry.log", "wb")
        started = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.addCleanup(desktop.end, started)
        return started

    def test_the_switch_writes_an_entry_that_starts_this_executable_and_removes_it(self):
        self.assertFalse(self.entry.exists())
        self.flip(LOGIN_SWITCH, "true")
        self.assertTrue(self.entry.exists())
        validated = subprocess.run(["desktop-file-validate", str(self.entry)],
                                   capture_output=True, text=True)
        self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""))
        self.assertEqual(exec_arguments(self.entry.read_text()), [str(self.installed)])

        self.flip(HIDDEN_SWITCH, "true")
        self.assertEqual(exec_arguments(self.entry.read_text()), [str(self.installed), "--hidden"])

        # The line itself runs the installed executable: it answers as that executable.
        from_entry, installed = (
            subprocess.run([*command, "--version"], capture_output=True, text=True, timeout=30)
            for command in (exec_arguments(self.entry.read_text()), [str(self.installed)]))
        self.assertEqual((from_entry.returncode, from_entry.stdout),
                         (0, installed.stdout))

        self.start_in_the_background_with_a_panel()
        self.start_in_the_background_without_a_panel()

        self.flip(LOGIN_SWITCH, "false")
        self.assertFalse(self.entry.exists())
        self.assertEqual(list(self.entry.parent.iterdir()), [])

    def start_in_the_background_with_a_panel(self):
        panel = SimulatedPanel()
        self.addCleanup(panel.stop)
        panel.start_watcher()
        started = self.start_from_entry(panel.env())
        items = panel.items(wait=30)
        self.assertEqual(len(items), 1, "the started application never showed its tray item")
        # The windows are built before the tray: had the main window been shown, it would be.
        self.assertFalse(wait_for(lambda: visible_windows_of(started.pid), timeout=3),
                         "a window appeared on a start in the background")
        panel.click(items[0], "显示主界面")
        self.assertTrue(wait_for(lambda: visible_windows_of(started.pid), timeout=15),
                        "the tray did not bring the main window up")

    def start_in_the_background_without_a_panel(self):
        panel = SimulatedPanel()  # a session bus with nobody hosting tray items
        self.addCleanup(panel.stop)
        started = self.start_from_entry(panel.env())
        self.assertTrue(wait_for(lambda: visible_windows_of(started.pid), timeout=30),
                        "without a tray the main window must show, or nothing could reach it")


if __name__ == "__main__":
    test_main(sys.modules[__name__])
