"""A sensor that stalls while its link stays up, through the real executable with the floating
card shown: as long as values come nothing is marked; once they stop, the main window's readout,
the card and the tray's tooltip keep the last value and say how old it is within six seconds; the
next value clears the mark everywhere."""

import pathlib
import re
import shutil
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import SENSOR, LiveSession  # noqa: E402  (puts the desktop helpers on the path)
from app_windows import window_showing  # noqa: E402
from x_screenshots import save_windows_of  # noqa: E402
from webdriver import test_main, wait_for  # noqa: E402

APP = None
SHOTS = None
# What the user reads in a window: the value and, once it is stale, its age.
READOUT = """
const done = arguments[0];
const text = (selector) => document.querySelector(selector)?.textContent ?? null;
done({value: text('.hero-value') ?? text('.floating-bpm strong'),
      age: text('.hero-value-age') ?? text('.floating-age')});
"""
AGE = re.compile(r"(\d+) 秒前")
AGED_TOOLTIP = re.compile(r"心率 (\d+) bpm（(\d+) 秒前）")


class AStalledSensor(unittest.TestCase):
    def setUp(self):
        logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-stalled-"))
        self.addCleanup(shutil.rmtree, logs, ignore_errors=True)
        self.live = LiveSession(APP, logs, interval_ms=1000)
        self.addCleanup(self.live.stop)
        self.live.start()
        self.session = self.live.session
        self.main_window = self.session.current_window()
        self.card_window = window_showing(self.session, "floating")
        [self.tray_item] = self.live.panel.items(wait=20)

    def readout(self, window):
        self.session.switch_to(window)
        try:
            return self.session.run(READOUT)
        finally:
            self.session.switch_to(self.main_window)

    def tooltip(self):
        return self.live.panel.properties(self.tray_item)["ToolTip"][2]

    def everything_shown(self):
        return self.readout(self.main_window), self.readout(self.card_window), self.tooltip()

    def test_the_kept_value_is_marked_within_six_seconds_and_the_next_value_clears_it(self):
        # Live, one value a second: nothing is marked over a span longer than the silence.
        self.assertTrue(wait_for(lambda: self.readout(self.main_window)["value"] != "--"))
        deadline = time.monotonic() + 7
        while time.monotonic() < deadline:
            page, card, tooltip = self.everything_shown()
            self.assertEqual((page["age"], card["age"]), (None, None))
            self.assertNotRegex(tooltip, AGED_TOOLTIP)

        # The sensor stalls with its link up: its next value is an hour away.
        self.live.set_sensor_interval(3_600_000)
        stalled = time.monotonic()
        self.assertTrue(wait_for(lambda: self.readout(self.main_window)["age"], timeout=6),
                        "the readout marks nothing within six seconds of the stall")
        self.assertLessEqual(time.monotonic() - stalled, 6)
        seen = []
        self.assertTrue(wait_for(lambda: seen.append(self.everything_shown()) or (
            seen[-1][1]["age"] and AGED_TOOLTIP.fullmatch(seen[-1][2])), timeout=2), seen[-1:])
        page, card, tooltip = seen[-1]
        # The value is kept, the same everywhere, and at least five seconds old.
        self.assertEqual(page["value"], card["value"])
        self.assertEqual(AGED_TOOLTIP.fullmatch(tooltip)[1], page["value"])
        for age in (page["age"], card["age"]):
            self.assertGreaterEqual(int(AGE.fullmatch(age)[1]), 5)
        save_windows_of(self.live.app_pid, SHOTS, "stale-readout-and-card.png")

        # The next value clears every mark.
        self.live.bluez.control("notify", SENSOR, "00 50")
        cleared = lambda shown: (shown[0], shown[1], shown[2]) == (  # noqa: E731
            {"value": "80", "age": None}, {"value": "80", "age": None}, "心率 80 bpm")
        self.assertTrue(wait_for(lambda: seen.append(self.everything_shown()) or cleared(
            seen[-1]), timeout=4), seen[-1:])


if __name__ == "__main__":
    test_main(sys.modules[__name__])
