"""The tray of the real executable as a desktop panel sees it: the item it registers, its menu
driving the application, and the page's switch driving the item, under Xvfb with a window manager
and a simulated panel on a private session bus."""

import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import desktop  # noqa: E402
from desktop import SimulatedPanel, WindowManager, wait_for  # noqa: E402
from webdriver import Session, test_main  # noqa: E402

APP = None
NEUTRAL_TOOLTIP = ["", [], "未连接心率设备", ""]
HEART_RED = "ffe22444"  # alpha, red, green, blue


def setUpModule():
    window_manager = WindowManager()
    unittest.addModuleCleanup(window_manager.stop)


class ApplicationOnPrivateBus(unittest.TestCase):
    """One run of the application on a session bus of its own; panel_at_start says whether the
    simulated panel is already there when the application starts."""

    panel_at_start = True

    @classmethod
    def setUpClass(cls):
        cls.panel = SimulatedPanel()
        cls.addClassCleanup(cls.panel.stop)
        if cls.panel_at_start:
            cls.panel.start_watcher()
        cls.session = Session(APP, cls.panel.home / "app.log", env=cls.panel.env())
        cls.app_pid = cls.session.application_pid()
        cls.addClassCleanup(cls.end_application)
        cls.session.wait_for_page()
        cls.assert_answer(cls.session.record_event("tray://visibility"), None)

    @classmethod
    def end_application(cls):
        cls.session.close()
        # The application outlives its session, as it outlives its main window: its tray stays.
        if cls.app_pid is not None:
            desktop.end_application(cls.app_pid)

    @staticmethod
    def assert_answer(answer, expected):
        if answer != {"ok": expected}:
            raise AssertionError(f"the page got {answer}, not {expected!r}")

    def set_tray_visible_from_page(self, visible):
        answer = self.session.call("window.__VANTREL_IPC__.invoke('set_heart_rate_tray_visible',"
                                   f" {{visible: {str(visible).lower()}}})")
        self.assertEqual(answer, {"ok": visible})

    def page_heard(self, payloads):
        """Whether the page received exactly these visibility payloads so far."""
        return wait_for(lambda: self.session.recorded("tray://visibility") == {"ok": payloads})

    def status_becomes(self, item, status):
        return wait_for(lambda: self.panel.properties(item)["Status"] == status)


class ThePanelShowsAndDrivesTheTray(ApplicationOnPrivateBus):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        items = cls.panel.items(wait=20)
        if len(items) != 1:
            raise AssertionError(f"the panel knows {items}, not one item")
        cls.item = items[0]
        if not wait_for(lambda: len(desktop.visible_windows_of(cls.app_pid)) == 1):
            raise AssertionError("the application shows no main window, or more than one")
        cls.main_window = desktop.visible_windows_of(cls.app_pid)[0]

    def test_1_the_item_registers_in_its_neutral_state_with_the_application_icon(self):
        bus_name, _ = self.item.split("/", 1)
        self.assertEqual(self.panel.owner_pid(bus_name), self.app_pid)
        properties = self.panel.properties(self.item)
        self.assertEqual(properties["Id"], "heart-rate-status")
        self.assertEqual(properties["Title"], "♥ --")
        self.assertEqual(properties["ToolTip"], NEUTRAL_TOOLTIP)
        self.assertEqual(properties["Status"], "Active")
        self.assertEqual(self.panel.menu_labels(self.item), ["显示主界面", "关闭菜单栏显示"])

        [(width, height, pixels)] = properties["IconPixmap"]
        self.assertEqual((width, height, len(pixels)), (16, 16, 16 * 16 * 8))
        pixel = lambda row, column: pixels[(row * 16 + column) * 8:][:8]  # noqa: E731
        self.assertEqual(pixel(0, 0), "00000000")
        self.assertEqual(pixel(3, 0), HEART_RED)
        self.assertEqual(pixel(7, 0), "ffffffff")
        # The same default icon reaches the window manager through GTK: every pixel agrees.
        self.assertEqual(desktop.window_icon(self.main_window), (width, height, pixels))

    def test_2_turning_the_display_off_from_its_menu_makes_it_passive_and_tells_the_page(self):
        self.panel.click(self.item, "关闭菜单栏显示")
        self.assertTrue(self.status_becomes(self.item, "Passive"))
        self.assertTrue(self.page_heard([False]))

    def test_3_the_page_turns_it_back_on_with_its_current_look(self):
        self.set_tray_visible_from_page(True)
        self.assertTrue(self.status_becomes(self.item, "Active"))
        self.assertTrue(self.page_heard([False, True]))
        properties = self.panel.properties(self.item)
        self.assertEqual((properties["Title"], properties["ToolTip"]), ("♥ --", NEUTRAL_TOOLTIP))

    def test_4_show_main_window_brings_it_back_into_view_and_focus(self):
        ways_out_of_view = {
            "minimised": self.minimise_main_window,
            "behind another window": self.cover_main_window,
        }
        for way, put_out_of_view in ways_out_of_view.items():
            with self.subTest(way):
                put_out_of_view()
                self.panel.click(self.item, "显示主界面")
                self.assertTrue(wait_for(lambda: desktop.is_on_screen(self.main_window)))
                self.assertTrue(wait_for(lambda: desktop.active_window() == self.main_window))
                self.assertEqual(desktop.stacking_order()[-1], self.main_window)

    def test_5_once_the_main_window_is_closed_the_tray_stays_and_brings_back_nothing(self):
        self.assertTrue(wait_for(lambda: desktop.active_window() == self.main_window))
        desktop.close_active_window()
        self.assertTrue(wait_for(lambda: not desktop.exists(self.main_window)))

        self.panel.click(self.item, "显示主界面")
        # Clicks are handled in order: once the second has taken effect, the first has too.
        self.panel.click(self.item, "关闭菜单栏显示")
        self.assertTrue(self.status_becomes(self.item, "Passive"))
        self.assertEqual(desktop.visible_windows_of(self.app_pid), [])
        self.assertTrue(desktop.is_running(self.app_pid))

    def minimise_main_window(self):
        desktop.minimise(self.main_window)
        self.assertTrue(wait_for(lambda: desktop.is_minimised(self.main_window)))
        self.assertNotEqual(desktop.active_window(), self.main_window)

    def cover_main_window(self):
        cover = subprocess.Popen(["xmessage", "-geometry", "1920x1080+0+0", "covering window"],
                                 env=self.panel.env(), stderr=subprocess.DEVNULL)
        self.addCleanup(cover.wait)
        self.addCleanup(cover.terminate)
        self.assertTrue(wait_for(lambda: desktop.stacking_order()[-1] != self.main_window))
        self.assertTrue(wait_for(lambda: desktop.active_window() not in (0, self.main_window)))


class AnApplicationStartedBeforeAnyPanel(ApplicationOnPrivateBus):
    panel_at_start = False

    def test_it_runs_on_and_registers_its_current_state_once_a_panel_appears(self):
        exported = [name for name in self.panel.bus_names()
                    if name.startswith("org.kde.StatusNotifierItem-")]
        self.assertEqual([self.panel.owner_pid(name) for name in exported], [self.app_pid])
        # Without a panel the switch still works towards the page.
        self.set_tray_visible_from_page(False)
        self.assertTrue(self.page_heard([False]))

        self.panel.start_watcher()
        items = self.panel.items(wait=20)
        self.assertEqual(items, [exported[0] + "/StatusNotifierItem"])
        properties = self.panel.properties(items[0])
        self.assertEqual((properties["Id"], properties["Title"], properties["Status"]),
                         ("heart-rate-status", "♥ --", "Passive"))

        self.set_tray_visible_from_page(True)
        self.assertTrue(self.status_becomes(items[0], "Active"))
        self.assertTrue(self.page_heard([False, True]))


if __name__ == "__main__":
    test_main(sys.modules[__name__])
