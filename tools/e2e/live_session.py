"""The application live against a simulated sensor, as a user leaves it running: started through
WebKitWebDriver on a simulated BlueZ and tray panel (each on a private bus), connected to the
sensor through the main page, with the floating card shown. For tests and the soak that watch it
for a long time from outside.

    with LiveSession(app, logs) as live:
        live.set_sensor_interval(250)
        live.drop_link()

Run with Debian's own interpreter (/usr/bin/python3): it needs python3-dbus.
"""

import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(ROOT / "tools" / "bluez_sim"))
sys.path.insert(0, str(ROOT / "tests" / "integration" / "tray_e2e"))
from desktop import SimulatedPanel, end_application  # noqa: E402
from private_bluez import PrivateBluez  # noqa: E402
from webdriver import Session, wait_for  # noqa: E402

SENSOR = "C0:FF:EE:00:00:01"
SUBSCRIBED = "已订阅 Heart Rate Measurement"

LIVE_STATE = """
const done = arguments[0];
done({
  view: document.querySelector('.workspace.monitor-only') ? 'monitor' : 'other',
  message: document.querySelector('.hero-message')?.textContent ?? null,
  floating: document.querySelector('input[aria-label="显示心率悬浮窗"]')?.checked ?? null,
  // What the device pane says, for a link that never came up.
  pane: document.querySelector('.scan-message')?.textContent ?? null,
  rows: [...document.querySelectorAll('.device-row')].map((row) => row.textContent),
});
"""


def sensor_config(interval_ms):
    """One strap that sends on its own at this interval, its value swinging around 72."""
    return {"peripherals": [{
        "address": SENSOR, "name": "Chest Strap", "rssi": -50, "rssi_jitter": 0,
        "heart_rate": {"bpm": 72, "variation": 12, "interval_ms": interval_ms},
        "body_sensor_location": 1, "battery": 86,
        "device_information": {"manufacturer": "Vantrel Labs", "model": "HR-2",
                               "firmware": "2.4.1"},
    }]}


class LiveSession:
    def __init__(self, app, logs, interval_ms=1000, env=None, link_by_hand=True):
        self.logs = pathlib.Path(logs)
        self.logs.mkdir(parents=True, exist_ok=True)
        self.app_log = self.logs / "app.log"
        config = self.logs / "sensor.json"
        config.write_text(json.dumps(sensor_config(interval_ms)))
        # The application starts in the log folder, so a path given from the checkout is made whole.
        self._app, self._extra_env = str(pathlib.Path(app).resolve()), env or {}
        self.bluez = self.panel = self.session = None
        self.app_pid = None
        self._config = config
        # Off: the application is left to link by itself, as it does at start with linking at
        # start on.
        self._link_by_hand = link_by_hand

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()

    def start(self):
        self.bluez = PrivateBluez(self._config)
        self.panel = SimulatedPanel()
        self.panel.start_watcher()
        env = {**self.panel.env(), "DBUS_SYSTEM_BUS_ADDRESS": self.bluez.address,
               **self._extra_env}
        # Working in the logs folder, a crashed process leaves its core beside the log.
        self.session = Session(self._app, self.app_log, env=env, cwd=self.logs)
        self.app_pid = self.session.application_pid()
        self.session.wait_for_page()
        if self._link_by_hand:
            self._connect()
            self._show_card()

    def _connect(self):
        if not wait_for(lambda: self._has(".scan-button"), timeout=30):
            raise RuntimeError("the main page shows no device pane")
        self.session.click(".scan-button")
        row = ('//div[contains(@class, "device-row")][.//span[@class="device-name"]'
               '[.="Chest Strap"]]//button[contains(@class, "connect-button")]')
        if not wait_for(lambda: self._has_xpath(row), timeout=30):
            raise RuntimeError("the strap was never listed")
        self.session.click(row, using="xpath")
        if not wait_for(self.is_live, timeout=30):
            raise RuntimeError(f"the link never came up: {self.state()}")

    def _show_card(self):
        self.set_card_shown(True)

    def set_card_shown(self, shown):
        """Flips the card's switch on the main page when it is not already as wanted."""
        if self.state()["floating"] is shown:
            return
        self.session.click('//label[input[@aria-label="显示心率悬浮窗"]]', using="xpath")
        if not wait_for(lambda: self.state()["floating"] is shown, timeout=10):
            raise RuntimeError(f"the floating card was not {'shown' if shown else 'hidden'}")

    def _has(self, selector):
        return self.session.call(f"!!document.querySelector({json.dumps(selector)})")["ok"]

    def _has_xpath(self, xpath):
        expression = (f"!!document.evaluate({json.dumps(xpath)}, document, null,"
                      " XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue")
        return self.session.call(expression)["ok"]

    def state(self):
        return self.session.run(LIVE_STATE)

    def is_live(self):
        state = self.state()
        return state["view"] == "monitor" and state["message"] == SUBSCRIBED

    def latest_sample(self):
        """What the bridge answers for the latest sample: {"ok": record} or {"error": text}."""
        return self.session.call("window.__VANTREL_IPC__.invoke('get_latest_heart_rate')")

    def set_sensor_interval(self, interval_ms):
        self.bluez.control("notify-interval", SENSOR, str(interval_ms))

    def drop_link(self):
        self.bluez.control("drop-link", SENSOR)

    def stop(self):
        # Ended as the desktop ends it, the application shuts down in order (and a sanitizer
        # build checks for leaks on the way out); closing the session first would let the
        # driver kill it.
        # Once stopped, a second stop does nothing: the process id may belong to another by then.
        if self.app_pid is not None:
            end_application(self.app_pid)
            self.app_pid = None
        if self.session is not None:
            self.session.close()
            self.session = None
        if self.panel is not None:
            self.panel.stop()
            self.panel = None
        if self.bluez is not None:
            self.bluez.stop()
            self.bluez = None
