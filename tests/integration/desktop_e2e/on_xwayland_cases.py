"""What the real executable must do on every Wayland desktop whose windows it puts through
XWayland (GNOME's Mutter, KDE's KWin), as cases a desktop's test module takes up with its own
compositor: read from the X server, not from the app, and driven by the compositor's own pointer.

A module sets `desktop` (a headless compositor with env(), x11() and pointer()), `app` and `shots`
on the classes before they run."""

import pathlib
import re
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from card_on_screen import follows_a_drag, geometry, painted_colours, position  # noqa: E402
from live_session import LiveSession  # noqa: E402
from running_app import RunningApp  # noqa: E402
from webdriver import wait_for  # noqa: E402

THROUGH_XWAYLAND = "[display] Wayland session: windows go through XWayland"
CARD_WIDTH, CARD_HEIGHT = 190, 104


class OnTheDesktop:
    desktop = app = shots = None

    @classmethod
    def x11(cls, *command):
        return cls.desktop.x11(*command)

    def x_windows_of(self, pid):
        return [int(found) for found in
                self.x11("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()]

    def stacking_order(self):
        return [int(found, 16) for found in
                re.findall(r"0x[0-9a-f]+", self.x11("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))]

    def active_window(self):
        found = re.findall(r"0x[0-9a-f]+", self.x11("xprop", "-root", "_NET_ACTIVE_WINDOW"))
        return int(found[0], 16) if found else 0

    def is_minimised(self, window):
        return "_NET_WM_STATE_HIDDEN" in self.x11("xprop", "-id", str(window), "_NET_WM_STATE")

    def outer_geometry(self, window):
        """The window with the frame the compositor draws around it."""
        inner = geometry(self.x11, window)
        extents = re.findall(r"\d+", self.x11("xprop", "-id", str(window), "_NET_FRAME_EXTENTS"))
        left, right, top, bottom = (int(value) for value in extents[-4:]) if extents else (0,) * 4
        return {"x": inner["x"] - left, "y": inner["y"] - top,
                "width": inner["width"] + left + right, "height": inner["height"] + top + bottom}


class LiveWithTheCard(OnTheDesktop):
    """Live against the simulated sensor, the card shown, the tray on the simulated panel's bus."""

    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(cls.desktop.runtime) / "live"
        session_only = {key: value for key, value in cls.desktop.env().items()
                        if key != "DBUS_SESSION_BUS_ADDRESS"}
        cls.live = LiveSession(cls.app, cls.home, env=session_only)
        cls.addClassCleanup(cls.live.stop)
        cls.live.start()
        cls.pid = cls.live.app_pid

    def windows(self):
        """The main window and the card, told apart by the card's size."""
        found = self.x_windows_of(self.pid)
        if len(found) != 2:
            return None
        card = [window for window in found if geometry(self.x11, window)["width"] == CARD_WIDTH]
        return (next(window for window in found if window not in card), card[0]) if card else None

    def test_1_the_windows_are_x11_windows_of_xwayland_and_the_log_says_so(self):
        self.assertIn(THROUGH_XWAYLAND, self.live.app_log.read_text(errors="replace"))
        self.assertTrue(wait_for(lambda: self.windows() is not None), self.desktop.log())

    def test_2_the_card_lands_beside_the_main_window_and_stays_above_it(self):
        self.assertTrue(wait_for(lambda: self.windows() is not None))
        main, card = self.windows()
        self.assertTrue(wait_for(lambda: geometry(self.x11, card)["mapped"]))

        frame = self.outer_geometry(main)
        placed = geometry(self.x11, card)
        self.assertEqual((placed["width"], placed["height"]), (CARD_WIDTH, CARD_HEIGHT))
        self.assertEqual((placed["x"], placed["y"]),
                         (frame["x"] + frame["width"] + 12, max(frame["y"], 8)))

        self.x11("xdotool", "windowactivate", "--sync", str(main))
        self.assertTrue(wait_for(lambda: self.stacking_order().index(card) >
                                 self.stacking_order().index(main)))

    def test_3_both_windows_are_painted_and_the_card_moves_where_the_pointer_drags_it(self):
        main, card = self.windows()
        for window, name in ((main, "main"), (card, "card")):
            picture = pathlib.Path(self.shots or self.home) / f"{name}-on-{self.desktop.name}.png"
            self.assertTrue(wait_for(lambda: painted_colours(self.x11, window, picture) > 50),
                            f"the {name} window shows no page")
        pointer = self.desktop.pointer()
        self.addCleanup(pointer.close)
        self.assertTrue(follows_a_drag(pointer, lambda: position(self.x11, card)),
                        "the card stayed put")

    def tray_title(self):
        items = self.live.panel.items(wait=10)
        return self.live.panel.properties(items[0])["Title"] if items else None

    def test_4_the_tray_icon_shows_the_rate_to_the_host(self):
        self.assertTrue(wait_for(lambda: re.fullmatch(r"♥ \d+", self.tray_title() or "")),
                        self.tray_title())

    def test_5_closing_the_main_window_with_a_tray_host_leaves_the_card_and_the_tray_live(self):
        main, card = self.windows()
        self.x11("wmctrl", "-i", "-c", hex(main))
        self.assertTrue(wait_for(lambda: self.x_windows_of(self.pid) == [card]),
                        self.x_windows_of(self.pid))
        # Still live: the rate the tray shows keeps changing with the sensor's.
        shown = self.tray_title()
        self.assertTrue(wait_for(lambda: self.tray_title() != shown, timeout=15), shown)


class WithoutATrayHost(OnTheDesktop):
    """Started as a dock starts it, on the compositor's own session bus, where no tray is hosted."""

    def start(self):
        app = RunningApp(self.app, self.desktop.env())
        self.addCleanup(app.stop)
        seen = {}

        def one_window():
            seen["windows"] = self.x_windows_of(app.pid)
            return len(seen["windows"]) == 1

        self.assertTrue(wait_for(one_window, timeout=30), app.output())
        return app, seen["windows"][0]

    def test_a_second_start_brings_the_minimised_main_window_back_with_the_focus(self):
        first, window = self.start()
        self.x11("xdotool", "windowminimize", "--sync", str(window))
        self.assertTrue(wait_for(lambda: self.is_minimised(window)))
        second = RunningApp(self.app, self.desktop.env())
        self.addCleanup(second.stop)
        self.assertEqual(second.ended_with(30), 0, second.output())
        self.assertTrue(wait_for(lambda: not self.is_minimised(window)))
        self.assertTrue(wait_for(lambda: self.active_window() == window))

    def test_closing_the_main_window_ends_the_application_with_status_zero(self):
        app, window = self.start()
        # The compositor asks the window to close, as its close button does.
        self.x11("wmctrl", "-i", "-c", hex(window))
        self.assertEqual(app.ended_with(30), 0, app.output())


class WithGdkBackendWayland(OnTheDesktop):
    """GDK_BACKEND=wayland set by the user: kept, said, and the card floats as the compositor
    allows native windows to, which `native_card` (the log's words) tells."""
    native_card = None

    def test_gdk_backend_wayland_is_kept_and_said(self):
        app = RunningApp(self.app, self.desktop.env(GDK_BACKEND="wayland"))
        self.addCleanup(app.stop)
        self.assertTrue(wait_for(lambda: "[frontend-debug] App route decision" in app.output(),
                                 timeout=30), app.output())
        self.assertIn("[display] GDK_BACKEND=wayland as set by the user", app.output())
        self.assertIn(self.native_card, app.output())
        self.assertEqual(self.x_windows_of(app.pid), [])
        self.assertIsNone(app.ended_with(1))


def skip_module_without(installed, reason):
    if not installed:
        print(f"skipped: {reason}", file=sys.stderr)
        raise unittest.SkipTest(reason)
