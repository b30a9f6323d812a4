"""The real executable in a GNOME Wayland session: headless Mutter, GNOME's own compositor, and
the XWayland it starts. By default the windows go through XWayland, where, live against the
simulated sensor, the floating card lands beside the main window, stays above it (read from the
X server, not from the app), is painted, and follows the pointer that drags it; a GDK_BACKEND the
user set is kept. A second start brings the first one's window back; without a tray host
(default GNOME), closing the main window ends the application."""

import pathlib
import re
import shutil
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from card_on_screen import follows_a_drag, geometry as x_geometry, painted_colours, position  # noqa: E402
from headless_mutter import HeadlessMutter  # noqa: E402
from live_session import LiveSession  # noqa: E402
from running_app import RunningApp  # noqa: E402
from webdriver import test_main, wait_for  # noqa: E402

APP = None
SHOTS = None
THROUGH_XWAYLAND = "[display] Wayland session: windows go through XWayland"


def setUpModule():
    if shutil.which("mutter") is None or shutil.which("Xwayland") is None:
        reason = "mutter or xwayland is not installed (scripts/setup.sh installs both)"
        print(f"skipped: {reason}", file=sys.stderr)
        raise unittest.SkipTest(reason)
    global MUTTER
    MUTTER = HeadlessMutter()
    unittest.addModuleCleanup(MUTTER.stop)


def geometry(window):
    return x_geometry(MUTTER.x11, window)


def outer_geometry(window):
    """The window with the frame the compositor draws around it."""
    inner = geometry(window)
    extents = re.findall(r"\d+", MUTTER.x11("xprop", "-id", str(window), "_NET_FRAME_EXTENTS"))
    left, right, top, bottom = (int(value) for value in extents[-4:]) if extents else (0,) * 4
    return {"x": inner["x"] - left, "y": inner["y"] - top,
            "width": inner["width"] + left + right, "height": inner["height"] + top + bottom}


def x_windows_of(pid):
    return [int(found) for found in
            MUTTER.x11("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()]


def stacking_order():
    return [int(found, 16) for found in
            re.findall(r"0x[0-9a-f]+", MUTTER.x11("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))]


class ByDefault(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(MUTTER.runtime) / "default"
        # Live against the simulated sensor, the card shown; the tray on the simulated panel's bus.
        session_only = {key: value for key, value in MUTTER.env().items()
                        if key != "DBUS_SESSION_BUS_ADDRESS"}
        cls.live = LiveSession(APP, cls.home, env=session_only)
        cls.addClassCleanup(cls.live.stop)
        cls.live.start()
        cls.pid = cls.live.app_pid

    def windows(self):
        """The main window and the card, told apart by the card's size."""
        found = x_windows_of(self.pid)
        if len(found) != 2:
            return None
        card = [window for window in found if geometry(window)["width"] == 190]
        return (next(window for window in found if window not in card), card[0]) if card else None

    def test_1_the_windows_are_x11_windows_of_xwayland_and_the_log_says_so(self):
        self.assertIn(THROUGH_XWAYLAND, self.live.app_log.read_text(errors="replace"))
        self.assertTrue(wait_for(lambda: self.windows() is not None), MUTTER.log())

    def test_2_the_card_lands_beside_the_main_window_and_stays_above_it(self):
        self.assertTrue(wait_for(lambda: self.windows() is not None))
        main, card = self.windows()
        self.assertTrue(wait_for(lambda: geometry(card)["mapped"]))

        frame = outer_geometry(main)
        placed = geometry(card)
        self.assertEqual((placed["width"], placed["height"]), (190, 104))
        self.assertEqual((placed["x"], placed["y"]),
                         (frame["x"] + frame["width"] + 12, max(frame["y"], 8)))

        MUTTER.x11("xdotool", "windowactivate", "--sync", str(main))
        self.assertTrue(wait_for(lambda: stacking_order().index(card) >
                                 stacking_order().index(main)))

    def test_3_the_card_is_painted_and_moves_where_the_pointer_drags_it(self):
        _, card = self.windows()
        picture = pathlib.Path(SHOTS or self.home) / "card-on-mutter.png"
        self.assertTrue(wait_for(lambda: painted_colours(MUTTER.x11, card, picture) > 50),
                        "the card shows no page")
        pointer = MUTTER.pointer()
        self.addCleanup(pointer.close)
        self.assertTrue(follows_a_drag(pointer, lambda: position(MUTTER.x11, card)),
                        "the card stayed put")


def active_window():
    found = re.findall(r"0x[0-9a-f]+", MUTTER.x11("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(found[0], 16) if found else 0


def is_minimised(window):
    return "_NET_WM_STATE_HIDDEN" in MUTTER.x11("xprop", "-id", str(window), "_NET_WM_STATE")


class OnGnomeWithoutATrayHost(unittest.TestCase):
    def start(self):
        app = RunningApp(APP, MUTTER.env())
        self.addCleanup(app.stop)
        self.assertTrue(wait_for(lambda: len(x_windows_of(app.pid)) == 1, timeout=30),
                        app.output())
        return app, x_windows_of(app.pid)[0]

    def test_a_second_start_brings_the_minimised_main_window_back(self):
        first, window = self.start()
        MUTTER.x11("xdotool", "windowminimize", "--sync", str(window))
        self.assertTrue(wait_for(lambda: is_minimised(window)))
        second = RunningApp(APP, MUTTER.env())
        self.addCleanup(second.stop)
        self.assertEqual(second.ended_with(30), 0, second.output())
        self.assertTrue(wait_for(lambda: not is_minimised(window)))
        self.assertTrue(wait_for(lambda: active_window() == window))

    def test_closing_the_main_window_ends_the_application_with_status_zero(self):
        app, window = self.start()
        # The compositor asks the window to close, as its close button does.
        MUTTER.x11("wmctrl", "-i", "-c", hex(window))
        self.assertEqual(app.ended_with(30), 0, app.output())


class WithTheUsersOwnBackend(unittest.TestCase):
    def test_gdk_backend_wayland_is_kept_and_said(self):
        app = RunningApp(APP, MUTTER.env(GDK_BACKEND="wayland"))
        self.addCleanup(app.stop)
        self.assertTrue(wait_for(lambda: "[frontend-debug] App route decision" in app.output(),
                                 timeout=30), app.output())
        self.assertIn("[display] GDK_BACKEND=wayland as set by the user", app.output())
        # Mutter offers no layer-shell: the card is a normal window there, and the log says so.
        self.assertIn("[display] native Wayland windows without layer-shell", app.output())
        self.assertEqual(x_windows_of(app.pid), [])
        self.assertIsNone(app.ended_with(1))


if __name__ == "__main__":
    test_main(sys.modules[__name__])
