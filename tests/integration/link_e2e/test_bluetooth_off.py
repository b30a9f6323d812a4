"""Bluetooth off or gone, through the real executable and its pages: a table of what happens to
the simulated BlueZ's adapter (or what the user presses) and what the device pane, the tray and
the floating card then show. The rows run in order, each from the state the row before left.
"""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from main_page_app import read, start_app  # noqa: E402  (puts tools/e2e on the path)
from webdriver import wait_for, test_main  # noqa: E402
from x_screenshots import save_windows_of  # noqa: E402

APP = None
SHOTS = None
SENSORS = pathlib.Path(__file__).resolve().parent / "sensors.json"
NOT_READY = "启动扫描失败: org.bluez.Error.NotReady: Resource Not Ready"
NEUTRAL_TOOLTIP = "未连接心率设备"
OFF_TOOLTIP = "蓝牙已关闭"

PANE = """
const text = (selector) => document.querySelector(selector)?.textContent ?? null;
return {
  title: text('.adapter-title'),
  hint: text('.adapter-hint'),
  turnOn: document.querySelector('.turn-on-button') !== null,
  refusal: text('.adapter-error'),
  scanButton: text('.scan-button'),
  scanDisabled: document.querySelector('.scan-button')?.disabled ?? null,
  scanMessage: text('.scan-message'),
  rows: document.querySelectorAll('.device-row').length,
};
"""

CARD = """
return {
  bpm: document.querySelector('.floating-bpm strong')?.textContent ?? null,
  note: document.querySelector('.floating-note')?.textContent ?? null,
};
"""


def simctl(*arguments):
    return lambda test: test.bluez.control(*arguments)


def press(selector):
    return lambda test: test.session.click(selector)


def refused_once_then_press(error):
    def act(test):
        test.bluez.control("fail-next", "Set", error, "Operation Not Authorized")
        test.session.click(".turn-on-button")
    return act


FIND = {"scanButton": "查找附近的蓝牙设备"}
OFF = {**FIND, "title": "蓝牙已关闭", "hint": None, "turnOn": True}
NONE = {**FIND, "title": "未找到蓝牙适配器", "hint": "插入蓝牙适配器后会自动识别", "turnOn": False}
BLOCKED = {**FIND, "title": "蓝牙已被系统禁用", "hint": "请在系统设置中解除禁用", "turnOn": False}
ON = {**FIND, "title": None, "hint": None, "turnOn": False}

# (adapter state before, the action, what the pane shows after, the tray's tooltip, the card's
# note, the screenshot's name). Pane keys left out are not looked at; the scan button is never
# disabled.
TABLE = [
    ("on", "the adapter is powered off", simctl("power", "hci0", "off"), OFF,
     OFF_TOOLTIP, OFF_TOOLTIP, "off"),
    ("off", "the user presses 查找附近的蓝牙设备", press(".scan-button"),
     {**OFF, "scanMessage": NOT_READY}, OFF_TOOLTIP, OFF_TOOLTIP, "off-scan-failed"),
    ("off", "the user presses 打开蓝牙", press(".turn-on-button"), ON,
     NEUTRAL_TOOLTIP, None, None),
    ("on", "the system's switch blocks the adapter", simctl("block", "hci0", "on"), BLOCKED,
     OFF_TOOLTIP, OFF_TOOLTIP, "blocked"),
    ("blocked", "the system's switch lets go", simctl("block", "hci0", "off"), OFF,
     OFF_TOOLTIP, OFF_TOOLTIP, None),
    ("off", "打开蓝牙 is refused by the system's policy",
     refused_once_then_press("org.bluez.Error.NotAuthorized"),
     {**OFF, "refusal": "系统不允许本应用打开蓝牙"}, OFF_TOOLTIP, OFF_TOOLTIP, "off-refused"),
    ("off", "the dongle is pulled out", simctl("remove-adapter", "hci0"), NONE,
     NEUTRAL_TOOLTIP, None, "none"),
    ("none", "a dongle is plugged in", simctl("add-adapter", "hci0", "00:1A:7D:DA:71:10"), ON,
     NEUTRAL_TOOLTIP, None, None),
    ("on", "the user presses 查找附近的蓝牙设备", press(".scan-button"),
     {**ON, "rows": 2, "scanButton": "停止"}, NEUTRAL_TOOLTIP, None, None),
]


class BluetoothOffOrGone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_app(cls, APP, SENSORS, "vantrel-bluetooth-off-")

    def pane(self):
        return read(self.session, PANE)

    def card(self):
        self.session.switch_to(self.floating_window)
        try:
            return read(self.session, CARD)
        finally:
            self.session.switch_to(self.main_window)

    def tooltip(self):
        return self.panel.properties(self.tray_item)["ToolTip"][2]

    def eventually(self, look, holds, what, timeout=10):
        seen = []
        if not wait_for(lambda: seen.append(look()) or holds(seen[-1]), timeout=timeout):
            self.fail(f"{what}; last seen: {seen[-1] if seen else None}")
        return seen[-1]

    def test_each_adapter_state_and_action_shows_its_plain_words(self):
        for before, what, action, shown, tooltip, card_note, shot in TABLE:
            with self.subTest(before=before, action=what):
                action(self)
                pane = self.eventually(
                    self.pane, lambda p: all(p[key] == value for key, value in shown.items()),
                    f"'{before}', then {what}: the pane shows {shown}")
                self.assertFalse(pane["scanDisabled"])
                self.eventually(self.tooltip, lambda t: t == tooltip,
                                f"'{before}', then {what}: the tray says {tooltip}")
                card = self.eventually(self.card, lambda c: c["note"] == card_note,
                                       f"'{before}', then {what}: the card says {card_note}")
                self.assertEqual(card["bpm"], "--")
                if SHOTS and shot:
                    save_windows_of(self.app_pid, SHOTS, f"bluetooth-{shot}.png")


if __name__ == "__main__":
    test_main(sys.modules[__name__])
