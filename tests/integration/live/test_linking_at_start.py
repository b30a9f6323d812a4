"""Linking to the remembered sensor at start, through the real executable: the first time the
strap goes live the monitor offers to link to it at every start; once the user says yes, the next
start links to it by itself, without a click, and does not offer again. The choice is on the disk
in the user's configuration folder between the two starts."""

import json
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import SENSOR, LiveSession  # noqa: E402  (puts the desktop helpers on the path)
from x_screenshots import save_windows_of  # noqa: E402
from webdriver import test_main, wait_for  # noqa: E402

APP = None
SHOTS = None
OFFER = "下次启动时自动连接此设备？"
# The configuration folder is the test's own (tools/e2e/on_own_display.sh).
PREFERENCES = (pathlib.Path(os.environ["XDG_CONFIG_HOME"]) / "com.vantrel.desktop"
               / "link-preferences.json")


def offer_shown(session):
    return session.call("document.querySelector('.auto-connect-offer')?.textContent ?? ''")["ok"]


class LinkingAtStart(unittest.TestCase):
    def setUp(self):
        self.logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-link-at-start-"))
        self.addCleanup(shutil.rmtree, self.logs, ignore_errors=True)

    def start(self, name, **options):
        live = LiveSession(APP, self.logs / name, **options)
        self.addCleanup(live.stop)
        live.start()
        return live

    def test_a_yes_to_the_offer_links_the_next_start_to_the_strap_by_itself(self):
        first = self.start("first")
        self.assertTrue(wait_for(lambda: OFFER in offer_shown(first.session), timeout=10),
                        "the live monitor offers no link at start")
        save_windows_of(first.app_pid, SHOTS, "offer-to-link-at-start.png")
        first.session.click('//p[@class="auto-connect-offer"]/button[.="自动连接"]', using="xpath")
        self.assertTrue(wait_for(lambda: offer_shown(first.session) == "", timeout=10))
        self.assertEqual(json.loads(PREFERENCES.read_text()), {
            "autoConnect": True, "rememberedSensor": {"id": SENSOR, "name": "Chest Strap"}})
        first.stop()

        second = self.start("second", link_by_hand=False)
        self.assertTrue(wait_for(second.is_live, timeout=30),
                        f"the second start did not link by itself: {second.state()}")
        device = second.session.call("document.querySelector('.hero-device')?.textContent")["ok"]
        self.assertEqual(device, "Chest Strap")
        self.assertEqual(offer_shown(second.session), "")

        # The settings panel tells of the choice.
        second.session.click('button[aria-label="打开设置"]')
        row = ("document.querySelector('#settings-auto-connect')?.closest('.settings-row')"
               "?.querySelector('.settings-row-status')?.textContent ?? null")
        self.assertTrue(wait_for(lambda: second.session.call(row)["ok"] == "启动时连接 Chest Strap",
                                 timeout=10), second.session.call(row))
        save_windows_of(second.app_pid, SHOTS, "settings-link-at-start.png")


if __name__ == "__main__":
    test_main(sys.modules[__name__])
