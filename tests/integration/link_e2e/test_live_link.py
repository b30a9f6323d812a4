"""A live heart-rate link through the real executable, driven through its main page as a user
drives it: scanning lists the sensors of a simulated BlueZ, connecting shows the live monitor,
the floating card and the tray follow the sensor's values, a dropped link comes back by itself and
a manual disconnect ends it for good.

The simulated sensors send nothing on their own (their interval is an hour): every value the
displays show was sent by the test, so each check knows the bytes behind it.
"""

import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from main_page_app import read, start_app  # noqa: E402  (puts tools/e2e on the path)
from webdriver import wait_for, test_main  # noqa: E402
from x_screenshots import save_windows_of  # noqa: E402

APP = None
SHOTS = None
SENSORS = pathlib.Path(__file__).resolve().parent / "sensors.json"
CHEST_STRAP = "C0:FF:EE:00:00:01"
DESK_LAMP = "C0:FF:EE:00:00:03"
SUBSCRIBED = "已订阅 Heart Rate Measurement"
CHEST_STRAP_METRICS = {"电量": "86%", "传感器": "Chest / 胸部", "厂商": "Vantrel Labs",
                       "型号": "HR-2", "固件": "2.4.1"}

# What a user sees on the main page, read from its DOM in one go.
MAIN_PAGE = """
const text = (selector) => document.querySelector(selector)?.textContent ?? null;
const workspace = document.querySelector('.workspace');
const views = ['connection-only', 'monitor-only', 'settings-only'];
return {
  view: views.find((name) => workspace?.classList.contains(name)) ?? null,
  rows: Array.from(document.querySelectorAll('.device-row'), (row) => ({
    name: row.querySelector('.device-name').textContent,
    detail: row.querySelector('.device-detail').textContent,
    busy: row.querySelector('.connect-busy-text')?.textContent ?? null,
  })),
  count: text('.device-count'),
  device: text('.hero-device'),
  bpm: text('.hero-value'),
  message: text('.hero-message'),
  live: document.querySelector('.status-dot')?.dataset.live ?? null,
  floatingSwitch: document.querySelector('input[aria-label="显示心率悬浮窗"]')?.checked ?? null,
  confirming: document.querySelector('.disconnect-confirmation') !== null,
  metrics: Object.fromEntries(Array.from(document.querySelectorAll('.metric-tile'), (tile) => [
    tile.querySelector('.metric-label').textContent,
    tile.querySelector('.metric-value').textContent,
  ])),
};
"""

FLOATING_CARD = """
const shell = document.querySelector('.floating-shell');
return {
  status: shell?.dataset.status ?? null,
  label: document.querySelector('.floating-status')?.textContent ?? null,
  bpm: document.querySelector('.floating-bpm strong')?.textContent ?? null,
};
"""

# Every "ble://connection-state" the main page receives, and every text its connecting device
# row shows, in order: the reconnection passes through states too quickly to poll for.
RECORDERS = """
const done = arguments[0];
window.__statuses = [];
window.__busyTexts = [];
window.__VANTREL_IPC__.listen('ble://connection-state', (status) => window.__statuses.push(status));
new MutationObserver(() => {
  const busy = document.querySelector('.connect-busy-text')?.textContent;
  if (busy && window.__busyTexts.at(-1) !== busy) window.__busyTexts.push(busy);
}).observe(document.body, {subtree: true, childList: true, characterData: true});
done(null);
"""


class ALiveLinkThroughTheMainPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_app(cls, APP, SENSORS, "vantrel-link-e2e-")
        cls.session.run(RECORDERS)

    # What the user sees.

    def main_page(self):
        return read(self.session, MAIN_PAGE)

    def floating_card(self):
        """The card as its own page shows it; the session stays on the main page."""
        self.session.switch_to(self.floating_window)
        try:
            return read(self.session, FLOATING_CARD)
        finally:
            self.session.switch_to(self.main_window)

    def tray(self):
        properties = self.panel.properties(self.tray_item)
        return properties["Title"], properties["ToolTip"][2]

    def recorded(self, name):
        return self.session.call(f"window.{name}")["ok"]

    def eventually(self, look, holds, what, timeout=10):
        """Polls look() until holds(its answer); fails with the last answer seen."""
        seen = []
        if not wait_for(lambda: seen.append(look()) or holds(seen[-1]), timeout=timeout):
            self.fail(f"{what}; last seen: {seen[-1] if seen else None}")
        return seen[-1]

    def page_shows(self, holds, what, timeout=10):
        return self.eventually(self.main_page, holds, what, timeout)

    def sensor_sends(self, hex_bytes, shown):
        self.bluez.control("notify", CHEST_STRAP, hex_bytes)
        self.page_shows(lambda page: page["bpm"] == shown, f"the readout shows {shown}")

    # The journey, in order.

    def test_1_scanning_lists_the_heart_rate_sensors_strongest_first(self):
        self.session.click(".scan-button")
        page = self.page_shows(lambda page: len(page["rows"]) == 2, "two sensors are listed")
        self.assertEqual([row["name"] for row in page["rows"]], ["Chest Strap", "Arm Band"])
        self.assertRegex(page["rows"][0]["detail"], r"^-50 dBm · 强 · (刚刚|\d+s 前)$")
        self.assertRegex(page["rows"][1]["detail"], r"^-66 dBm · 中 · (刚刚|\d+s 前)$")
        self.assertIn(page["count"], ("扫描中 · 2", "2 个结果"))
        # The lamp was found too, louder than both, but offers no heart rate: it is not listed.
        self.assertTrue(self.bluez.knows(DESK_LAMP))
        self.assertNotIn("Desk Lamp", [row["name"] for row in self.main_page()["rows"]])

    def test_2_connecting_shows_the_monitor_following_the_sensor(self):
        self.session.click('//div[contains(@class, "device-row")]'
                           '[.//span[@class="device-name"][.="Chest Strap"]]'
                           '//button[contains(@class, "connect-button")]', using="xpath")
        page = self.page_shows(lambda page: page["view"] == "monitor-only"
                               and page["metrics"] == CHEST_STRAP_METRICS,
                               "the monitor shows the strap's battery and information")
        self.assertEqual((page["device"], page["message"], page["live"], page["bpm"]),
                         ("Chest Strap", SUBSCRIBED, "true", "--"))
        self.assertTrue(self.bluez.is_connected(CHEST_STRAP))

        self.sensor_sends("01 2c 01", "300")  # a 16-bit value
        self.sensor_sends("00 48", "72")  # an 8-bit value

    def test_3_the_floating_card_shows_the_same_value_live(self):
        # The user presses the switch's knob, which belongs to the checkbox's label.
        self.session.click('//label[input[@aria-label="显示心率悬浮窗"]]', using="xpath")
        self.page_shows(lambda page: page["floatingSwitch"] is True, "the card's switch is on")
        card = self.eventually(self.floating_card, lambda card: card["bpm"] == "72",
                               "the card shows 72")
        self.assertEqual((card["status"], card["label"]), ("live", "LIVE"))
        save_windows_of(self.session.application_pid(), SHOTS, "live-monitor-and-card.png")

    def test_4_the_tray_title_shows_the_last_sample(self):
        # The strap sends only when told: once silent for 5 s, the tooltip says how old 72 is.
        self.eventually(self.tray, lambda tray: tray[0] == "♥ 72" and re.fullmatch(
            r"心率 72 bpm(（\d+ 秒前）)?", tray[1]), "the tray shows 72")

    def test_5_a_dropped_link_reconnects_by_itself(self):
        self.bluez.control("drop-link", CHEST_STRAP)
        self.eventually(lambda: self.recorded("__busyTexts"),
                        lambda texts: "Auto reconnecting (1/12)" in texts,
                        "the strap's row shows the first reconnection attempt")
        page = self.page_shows(lambda page: page["view"] == "monitor-only"
                               and page["metrics"] == CHEST_STRAP_METRICS,
                               "the monitor is back with the strap's battery and information")
        self.assertEqual((page["device"], page["message"], page["live"]),
                         ("Chest Strap", SUBSCRIBED, "true"))
        statuses = [(s["state"], s["device_id"]) for s in self.recorded("__statuses")]
        self.assertIn(("Disconnected", CHEST_STRAP), statuses)
        self.assertEqual(statuses[-1], ("Subscribed", CHEST_STRAP))

        self.sensor_sends("00 50", "80")
        self.eventually(self.floating_card, lambda card: (card["bpm"], card["label"]) == (
            "80", "LIVE"), "the card follows the new link")
        self.eventually(self.tray, lambda tray: tray[0] == "♥ 80", "the tray follows it too")

    def test_6_a_confirmed_manual_disconnect_returns_to_the_device_list_for_good(self):
        self.session.click(".disconnect-button")
        self.page_shows(lambda page: page["confirming"], "the confirmation opens")
        before = len(self.recorded("__statuses"))
        self.session.click(".confirm-disconnect")
        self.page_shows(lambda page: page["view"] == "connection-only" and page["rows"] == [],
                        "the empty device list is back")
        self.eventually(self.tray, lambda tray: tray == ("♥ --", "未连接心率设备"),
                        "the tray is neutral again")
        self.eventually(self.floating_card, lambda card: (card["bpm"], card["label"]) == (
            "--", "WAIT"), "the card waits")
        self.assertFalse(self.bluez.is_connected(CHEST_STRAP))

        # Nothing comes back: no connecting status and no link, for as long as a reconnection
        # would take to show itself.
        reconnecting = wait_for(lambda: self.bluez.is_connected(CHEST_STRAP) or any(
            s["state"] == "Connecting" for s in self.recorded("__statuses")[before:]), timeout=3)
        self.assertFalse(reconnecting, self.recorded("__statuses")[before:])
        self.assertEqual(self.main_page()["view"], "connection-only")
        manual = {"state": "Disconnected", "device_id": None, "message": "用户手动断开"}
        self.assertEqual(self.recorded("__statuses")[before:], [manual])


if __name__ == "__main__":
    test_main(sys.modules[__name__])
