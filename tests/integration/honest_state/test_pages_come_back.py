"""Pages that load while the application runs show what is true on the native side. A live link
through the real executable, with the floating card shown and the tray text hidden: the main page
reloaded comes back on the live monitor with the same device and switches; a right-click opens
no browser menu; and when the page process is killed, all three windows load their pages again
and the main one shows the live link. Without BlueZ and a session bus, the main page says why no
adapter was found, and the tray switch fails instead of pretending."""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import SENSOR, SUBSCRIBED, LiveSession  # noqa: E402  (puts the desktop helpers on the path)
from desktop import is_running, visible_windows_of  # noqa: E402
from process_tree import page_process_of  # noqa: E402
from webdriver import Session, test_main, wait_for  # noqa: E402
from x_screenshots import save_windows_of  # noqa: E402

APP = None
SHOTS = None

# What the main page shows of the link and its switches.
MAIN_PAGE = """
const done = arguments[0];
const checked = (label) => document.querySelector(`input[aria-label="${label}"]`)?.checked ?? null;
done({
  view: document.querySelector('.workspace.monitor-only') ? 'monitor' : 'other',
  device: document.querySelector('.hero-device')?.textContent ?? null,
  message: document.querySelector('.hero-message')?.textContent ?? null,
  floating: checked('显示心率悬浮窗'),
  tray: checked('显示菜单栏心率'),
});
"""

LIVE_ON_THE_MONITOR = {"view": "monitor", "device": "Chest Strap", "message": SUBSCRIBED,
                       "floating": True, "tray": False}




def popup_windows():
    """The mapped override-redirect windows of the display: where GTK draws a popup menu."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True,
                          text=True).stdout
    found = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.MULTILINE):
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info and "Override Redirect State: yes" in info:
            found.append(window)
    return found


class PagesComeBackWithTheNativeTruth(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-honest-state-"))
        cls.addClassCleanup(shutil.rmtree, logs, ignore_errors=True)
        cls.live = LiveSession(APP, logs)
        cls.live.__enter__()
        cls.addClassCleanup(cls.live.__exit__)
        cls.session = cls.live.session
        cls.main_window = cls.session.current_window()
        cls.session.click('//label[input[@aria-label="显示菜单栏心率"]]', using="xpath")
        if not wait_for(lambda: cls.main_page() == LIVE_ON_THE_MONITOR, timeout=10):
            raise AssertionError(f"the tray text was not hidden: {cls.main_page()}")

    @classmethod
    def main_page(cls):
        return cls.session.run(MAIN_PAGE)

    def app_log(self):
        return self.live.app_log.read_text(errors="replace")

    def eventually(self, look, holds, what, timeout=20):
        seen = []
        if not wait_for(lambda: seen.append(look()) or holds(seen[-1]), timeout=timeout):
            self.fail(f"{what}; last seen: {seen[-1] if seen else None}")
        return seen[-1]

    def test_1_a_reloaded_main_page_is_back_on_the_live_monitor_with_the_same_switches(self):
        loads = self.app_log().count("[frontend-debug] main loaded")
        self.session.refresh()
        self.session.wait_for_page()
        self.assertGreater(self.app_log().count("[frontend-debug] main loaded"), loads)
        self.eventually(self.main_page, lambda page: page == LIVE_ON_THE_MONITOR,
                        "the reloaded page shows the live link with its switches")

    def test_2_a_right_click_opens_no_menu(self):
        window = self.main_x_window()
        before = popup_windows()
        subprocess.run(["xdotool", "mousemove", "--window", str(window), "200", "300",
                        "click", "3"], check=True)
        time.sleep(1.5)  # a menu, if any, is up by now
        opened = [w for w in popup_windows() if w not in before]
        if opened:
            subprocess.run(["xdotool", "key", "Escape"])
        self.assertEqual(opened, [], "a menu opened on right-click")
        self.assertEqual(self.main_page(), LIVE_ON_THE_MONITOR)

    def main_x_window(self):
        """The main window is the application's window 680 pixels wide."""
        for window in visible_windows_of(self.live.app_pid):
            info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True,
                                  text=True).stdout
            if re.search(r"Width: 680\b", info):
                return window
        self.fail("the main window is not on the screen")

    def test_3_a_killed_page_process_brings_all_three_windows_back_on_the_live_link(self):
        process = page_process_of(self.live.app_pid)
        self.assertIsNotNone(process, "no single page process found")
        before = len(self.app_log())
        after = lambda: self.app_log()[before:]  # noqa: E731
        os.kill(process, signal.SIGKILL)
        # WebKitWebDriver ends its session with the page process, so from here on the pages are
        # read from the lines they write to the application's log.
        for label in ("main", "floating", "floating-settings"):
            self.eventually(after, lambda new: f"the page of window {label} is loaded again" in new,
                            f"the window {label} loads its page again")
            self.eventually(after, lambda new: f'"currentWindow":"{label}"' in new,
                            f"the page of the window {label} starts")
        self.assertTrue(is_running(self.live.app_pid))
        self.assertNotIn(page_process_of(self.live.app_pid), (None, process))
        restored = ('[frontend-debug] link restored {"state":"Subscribed","deviceId":"'
                    f'{SENSOR}","isTrayVisible":false,"isFloatingVisible":true}}')
        self.eventually(after, lambda new: restored in new,
                        "the main page starts from the live link and its switches")
        self.eventually(after, lambda new: "FloatingWindow heart-rate event" in new,
                        "the card follows the sensor again")
        save_windows_of(self.live.app_pid, SHOTS, "after-the-page-process-ended.png")


class WithoutBlueZAndWithoutASessionBus(unittest.TestCase):
    """A machine without Bluetooth service and without a session bus: the adapter fails before the
    main page listens, and the tray has no panel to show in."""

    @classmethod
    def setUpClass(cls):
        logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-honest-state-bare-"))
        cls.addClassCleanup(shutil.rmtree, logs, ignore_errors=True)
        env = {**os.environ,
               "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={logs}/no-system-bus",
               "DBUS_SESSION_BUS_ADDRESS": f"unix:path={logs}/no-session-bus"}
        cls.session = Session(APP, logs / "app.log", env=env)
        cls.addClassCleanup(cls.session.close)
        cls.session.wait_for_page()

    def test_the_main_page_says_why_no_adapter_was_found(self):
        message = lambda: self.session.call(  # noqa: E731
            "document.querySelector('.scan-message')?.textContent ?? null")["ok"]
        self.assertTrue(wait_for(lambda: (message() or "").startswith("读取蓝牙适配器失败: "),
                                 timeout=20), message())

    def test_the_tray_switch_fails_and_announces_nothing(self):
        self.session.run("const done = arguments[0]; window.__trayEvents = [];"
                         " window.__VANTREL_IPC__.listen('tray://visibility',"
                         " (shown) => window.__trayEvents.push(shown)); done(null);")
        for visible in ("true", "false"):
            answer = self.session.call("window.__VANTREL_IPC__.invoke("
                                       f"'set_heart_rate_tray_visible', {{visible: {visible}}})")
            self.assertTrue(answer.get("error", "").startswith("设置菜单栏显示失败: "), answer)
        time.sleep(0.5)
        self.assertEqual(self.session.call("window.__trayEvents"), {"ok": []})
        state = self.session.call("window.__VANTREL_IPC__.invoke('get_native_state')")["ok"]
        self.assertFalse(state["tray_visible"])


if __name__ == "__main__":
    test_main(sys.modules[__name__])
