"""What every outputs test starts from: the real executable on a private simulated BlueZ with the
chest strap, its main page shown, and the page linking to the strap as a user would."""

import json
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
sys.path.insert(0, str(ROOT / "tools" / "bluez_sim"))
sys.path.insert(0, str(ROOT / "tests" / "integration" / "tray_e2e"))
from desktop import end_application  # noqa: E402
from private_bluez import PrivateBluez  # noqa: E402
from webdriver import Session, wait_for  # noqa: E402

CHEST_STRAP = "C0:FF:EE:00:00:01"
SENSORS = ROOT / "tests" / "integration" / "link_e2e" / "sensors.json"


class AppOnSimulatedBluez(unittest.TestCase):
    """Started once per test class by `start_app`, ended with the class."""

    @classmethod
    def start_app(cls, app, prefix):
        cls.logs = pathlib.Path(tempfile.mkdtemp(prefix=prefix))
        cls.addClassCleanup(shutil.rmtree, cls.logs, ignore_errors=True)
        cls.bluez = PrivateBluez(SENSORS)
        cls.addClassCleanup(cls.bluez.stop)
        cls.session = Session(app, cls.logs / "app.log",
                              env={**os.environ, "DBUS_SYSTEM_BUS_ADDRESS": cls.bluez.address})
        cls.app_pid = cls.session.application_pid()
        cls.addClassCleanup(cls.end_application)
        cls.session.wait_for_page()

    @classmethod
    def end_application(cls):
        cls.session.close()
        if cls.app_pid is not None:
            end_application(cls.app_pid)

    def invoke(self, command, args):
        return self.session.call(
            f"window.__VANTREL_IPC__.invoke({json.dumps(command)}, {json.dumps(args)})")


def link_to_chest_strap(session, bluez):
    session.click(".scan-button")
    wait_for(lambda: session.call("document.querySelectorAll('.device-row').length") == {"ok": 2})
    session.click('//div[contains(@class, "device-row")]'
                  '[.//span[@class="device-name"][.="Chest Strap"]]'
                  '//button[contains(@class, "connect-button")]', using="xpath")
    if not wait_for(lambda: bluez.is_connected(CHEST_STRAP), timeout=20):
        raise AssertionError("the strap was not connected")
