"""The real executable on desktops whose panel shows no tray icons (default GNOME, say): closing
the main window ends the application instead of leaving it running unseen; the page learns that
there is no tray; a panel that appears later shows the tray after all."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import desktop  # noqa: E402
from desktop import SimulatedPanel, WindowManager, wait_for  # noqa: E402
from running_app import RunningApp, without_session_bus  # noqa: E402
from webdriver import Session, test_main  # noqa: E402

APP = None


def setUpModule():
    window_manager = WindowManager()
    unittest.addModuleCleanup(window_manager.stop)


class ClosingTheMainWindow(unittest.TestCase):
    def test_ends_the_application_with_status_zero_where_no_panel_shows_the_tray(self):
        desktops = {
            # name: (a watcher, and whether it hosts, or none; the application's environment)
            "a session bus without a watcher": (None, SimulatedPanel.env),
            "a watcher without a host": (False, SimulatedPanel.env),
            "no session bus": (None, lambda panel: without_session_bus()),
        }
        for name, (hosting, environment_of) in desktops.items():
            with self.subTest(name):
                panel = SimulatedPanel()
                self.addCleanup(panel.stop)
                if hosting is not None:
                    panel.start_watcher(hosting=hosting)
                app = RunningApp(APP, environment_of(panel))
                self.addCleanup(app.stop)
                window = app.main_window()
                self.assertIsNotNone(window, "no main window:\n" + app.output())
                self.assertTrue(wait_for(lambda: desktop.active_window() == window))
                desktop.close_active_window()
                self.assertEqual(app.ended_with(30), 0, "the application ran on:\n" +
                                 app.output())


class APanelThatAppearsLater(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.panel = SimulatedPanel()
        cls.addClassCleanup(cls.panel.stop)
        cls.panel.start_watcher(hosting=False)
        cls.session = Session(APP, cls.panel.home / "app.log", env=cls.panel.env())
        cls.addClassCleanup(cls.session.close)
        cls.session.wait_for_page()
        if cls.session.record_event("tray://host") != {"ok": None}:
            raise AssertionError("the page cannot listen to tray://host")

    def native_state(self):
        return self.session.call("window.__VANTREL_IPC__.invoke('get_native_state', {})")["ok"]

    def test_is_told_to_the_page_and_the_tray_then_works(self):
        self.assertFalse(self.native_state()["tray_host"])

        self.panel.start_hosting()
        self.assertTrue(wait_for(lambda: self.session.recorded("tray://host") ==
                                 {"ok": [True]}))
        self.assertTrue(self.native_state()["tray_host"])
        [item] = self.panel.items(wait=20)
        self.assertEqual(self.panel.properties(item)["Status"], "Active")
        hidden = self.session.call("window.__VANTREL_IPC__.invoke("
                                   "'set_heart_rate_tray_visible', {visible: false})")
        self.assertEqual(hidden, {"ok": False})
        self.assertTrue(wait_for(lambda: self.panel.properties(item)["Status"] == "Passive"))


if __name__ == "__main__":
    test_main(sys.modules[__name__])
