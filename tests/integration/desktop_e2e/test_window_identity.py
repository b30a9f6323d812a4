"""What docks, window switchers and window lists read from the X server about the main window of
the real executable: its title, its class, and the desktop entry and bus name they lead to."""

import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import desktop  # noqa: E402
from running_app import RunningApp  # noqa: E402
from webdriver import test_main  # noqa: E402

APP = None
ENTRY = pathlib.Path(__file__).resolve().parents[3] / "packaging" / "linux" / \
    "com.vantrel.desktop.desktop"


def x_text(window, name):
    """A text property of the window as xprop decodes it (UTF-8 and compound text alike)."""
    shown = desktop.window_property(window, name)
    return re.findall(r'"((?:[^"\\]|\\.)*)"', shown)


class TheMainWindowIsKnownByTheProductAndTheApplicationId(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.panel = desktop.SimulatedPanel()
        cls.addClassCleanup(cls.panel.stop)
        cls.app = RunningApp(APP, cls.panel.env())
        cls.addClassCleanup(cls.app.stop)
        cls.window = cls.app.main_window()
        if cls.window is None:
            raise AssertionError("no main window; the application said:\n" + cls.app.output())

    def test_its_title_is_the_product_name(self):
        self.assertEqual(x_text(self.window, "_NET_WM_NAME"), ["Vantrel桌面版"])
        self.assertEqual(x_text(self.window, "WM_NAME"), ["Vantrel桌面版"])

    def test_its_class_the_desktop_entry_and_the_bus_name_all_carry_the_application_id(self):
        self.assertEqual(x_text(self.window, "WM_CLASS"),
                         ["com.vantrel.desktop", "com.vantrel.desktop"])
        entry = dict(line.split("=", 1) for line in ENTRY.read_text().splitlines()
                     if "=" in line)
        self.assertEqual(entry["StartupWMClass"], "com.vantrel.desktop")
        self.assertEqual(ENTRY.name, entry["StartupWMClass"] + ".desktop")
        self.assertEqual(self.panel.owner_pid("com.vantrel.desktop"), self.app.pid)


if __name__ == "__main__":
    test_main(sys.modules[__name__])
