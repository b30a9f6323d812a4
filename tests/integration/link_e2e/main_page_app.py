"""The real executable against a simulated BlueZ and a simulated tray panel (each on a private
bus), its main page driven through WebKitWebDriver: where the link's end-to-end tests start."""

import pathlib
import shutil
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
sys.path.insert(0, str(ROOT / "tools" / "bluez_sim"))
sys.path.insert(0, str(ROOT / "tests" / "integration" / "tray_e2e"))
from app_windows import window_showing  # noqa: E402
from desktop import SimulatedPanel, end_application  # noqa: E402
from private_bluez import PrivateBluez  # noqa: E402
from webdriver import Session, wait_for  # noqa: E402


def read(session, body):
    """Runs a synchronous script body that returns a value."""
    return session.run(f"const done = arguments[0]; done((() => {{ {body} }})());")


def start_app(test_class, app, sensors, log_prefix):
    """Starts the application for the class's tests, with its cleanups, once the device pane and
    the tray icon are there: sets bluez, panel, session, app_pid, main_window, floating_window and
    tray_item on the class."""
    cls = test_class
    logs = pathlib.Path(tempfile.mkdtemp(prefix=log_prefix))
    cls.addClassCleanup(shutil.rmtree, logs, ignore_errors=True)
    cls.bluez = PrivateBluez(sensors)
    cls.addClassCleanup(cls.bluez.stop)
    cls.panel = SimulatedPanel()
    cls.addClassCleanup(cls.panel.stop)
    cls.panel.start_watcher()
    env = {**cls.panel.env(), "DBUS_SYSTEM_BUS_ADDRESS": cls.bluez.address}
    cls.session = Session(app, logs / "app.log", env=env)
    cls.app_pid = cls.session.application_pid()

    def end():
        cls.session.close()
        # Its buses go next: the application must be gone before them.
        if cls.app_pid is not None:
            end_application(cls.app_pid)
    cls.addClassCleanup(end)
    cls.session.wait_for_page()
    cls.main_window = cls.session.current_window()
    cls.floating_window = window_showing(cls.session, "floating")
    if not wait_for(lambda: read(cls.session, "return !!document.querySelector('.scan-button')")):
        raise AssertionError("the main page shows no device pane")
    [cls.tray_item] = cls.panel.items(wait=20)
