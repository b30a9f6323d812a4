"""The real executable on a wlroots desktop: headless sway, which the test runs, with the
application, as an unprivileged user (sway refuses root). Sway floats every window of a fixed
size, the main window among them, and centres it whatever the window asks; what it manages is
read from sway itself, what it shows from its screenshots.

With XWayland (sway's default) the windows go through it, live against the simulated sensor: the
card floats instead of being tiled, is painted, and follows the pointer that drags it; a later
start hands over to the running one, whose main window sway then marks or focuses.

Without XWayland the card is an overlay layer surface: it lands where the application computed
it, follows the pointer that drags it, and stays above the main window when that is clicked. A
DISPLAY left over beside the Wayland session, with nothing answering on it, does not stop the
start: the windows go native."""

import pathlib
import shutil
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from card_on_screen import follows_a_drag, where_the_card_shows  # noqa: E402
from headless_sway import HeadlessSway  # noqa: E402
from live_session import LiveSession  # noqa: E402
from running_app import RunningApp  # noqa: E402
from unprivileged_user import run_as_an_unprivileged_user  # noqa: E402
from webdriver import Session, test_main, wait_for  # noqa: E402

APP = None
SHOTS = None
CARD_TITLE = "心率"
THROUGH_XWAYLAND = "[display] Wayland session: windows go through XWayland"
AS_AN_OVERLAY = "[display] native Wayland windows: the floating card is an overlay layer surface"
# The main page says so once it runs: its page process is up.
PAGE_RUNNING = "[frontend-debug] App route decision"


def setUpModule():
    missing = [tool for tool in ("sway", "grim") if shutil.which(tool) is None]
    if missing:
        reason = f"{' and '.join(missing)} not installed (scripts/setup.sh installs them)"
        print(f"skipped: {reason}", file=sys.stderr)
        raise unittest.SkipTest(reason)


def picture(sway, name):
    """A picture of sway's whole output, kept with the other screenshots when asked for."""
    taken = pathlib.Path(SHOTS or sway.runtime) / name
    sway.screenshot(taken)
    return taken


def click(pointer, x, y):
    pointer.move_to(x, y)
    time.sleep(0.2)
    pointer.press()
    time.sleep(0.1)
    pointer.release()


class OnSwayWithXWayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = HeadlessSway(xwayland=True)
        cls.addClassCleanup(cls.sway.stop)
        cls.live = LiveSession(APP, cls.sway.runtime / "live", env=cls.sway.env())
        cls.addClassCleanup(cls.live.stop)
        cls.live.start()
        cls.pointer = cls.sway.pointer()
        cls.addClassCleanup(cls.pointer.close)

    def windows(self):
        return {window["name"]: window for window in self.sway.windows()
                if window["pid"] == self.live.app_pid}

    def card(self):
        return self.windows().get(CARD_TITLE)

    def main_window(self):
        return next(window for name, window in self.windows().items() if name != CARD_TITLE)

    def test_1_the_windows_go_through_xwayland_and_the_log_says_so(self):
        self.assertIn(THROUGH_XWAYLAND, self.live.app_log.read_text(errors="replace"))
        self.assertTrue(wait_for(lambda: self.card() is not None), self.sway.windows())
        self.assertEqual({window["shell"] for window in self.windows().values()}, {"xwayland"})

    def test_2_the_card_floats_instead_of_being_tiled_and_is_painted(self):
        card = self.card()
        self.assertTrue(card["floating"], card)
        rect = card["rect"]
        self.assertEqual((rect["width"], rect["height"]), (190, 104))
        # Mapped is not yet painted: on a busy machine the first picture can come before the card,
        # and sway may still be placing it; each picture is held against where sway has it now.
        seen = []

        def shows_where_sway_has_it():
            now = self.card()["rect"]
            seen.append((where_the_card_shows(picture(self.sway, "card-on-sway-xwayland.png")),
                         (now["x"], now["y"], 190, 104)))
            return seen[-1][0] == seen[-1][1]

        self.assertTrue(wait_for(shows_where_sway_has_it, timeout=60), seen[-3:])

    def test_3_the_card_follows_the_pointer_that_drags_it(self):
        def where():
            rect = self.card()["rect"]
            return rect["x"], rect["y"]

        self.assertTrue(follows_a_drag(self.pointer, where), "the card stayed put")

    @unittest.expectedFailure
    def test_4_the_card_stays_above_the_main_window_after_that_is_clicked(self):
        # Sway raises the floating window it focuses and has no keep-above for X11 windows: the
        # main window, clicked, covers the card that sway had centred over it.
        main = self.main_window()["rect"]
        click(self.pointer, main["x"] + 20, main["y"] + main["height"] - 20)
        self.assertTrue(wait_for(lambda: self.main_window()["focused"]))
        order = [window["name"] for window in self.sway.windows()]
        self.assertGreater(order.index(CARD_TITLE), order.index(self.main_window()["name"]))

    def test_5_a_later_start_hands_over_to_the_running_one(self):
        self.sway.swaymsg(f'[title="^{CARD_TITLE}$"]', "focus")
        self.assertTrue(wait_for(lambda: self.card()["focused"]), self.card())
        self.assertFalse(self.main_window()["urgent"])
        later = RunningApp(APP, self.sway.env())
        self.addCleanup(later.stop)
        self.assertEqual(later.ended_with(30), 0, later.output())
        # Sway's default answer to a window that asks to be activated is to mark it urgent.
        self.assertTrue(wait_for(lambda: self.main_window()["urgent"] or
                                 self.main_window()["focused"]), self.main_window())


class OnSwayWithoutXWayland(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = HeadlessSway(xwayland=False)
        cls.addClassCleanup(cls.sway.stop)
        cls.log = cls.sway.runtime / "app.log"
        cls.session = Session(APP, cls.log, env=cls.sway.env())
        cls.addClassCleanup(cls.session.close)
        cls.session.wait_for_page()
        cls.main_handle = cls.session.current_window()
        shown = cls.session.call(
            "window.__VANTREL_IPC__.invoke('set_floating_window_visible', {visible: true})")
        if shown != {"ok": True}:
            raise AssertionError(f"the card was not shown: {shown}")
        cls.pointer = cls.sway.pointer()
        cls.addClassCleanup(cls.pointer.close)

    def where(self):
        return where_the_card_shows(picture(self.sway, "card-on-sway-overlay.png"))

    def seen_card(self):
        """Where the card shows; a card that cannot be seen fails the test with what the
        application and sway said last."""
        where = self.where()
        if where is None:
            self.fail("the card is not seen\n--- application:\n" +
                      self.log.read_text(errors="replace")[-3000:] + "\n--- sway:\n" +
                      self.sway.log()[-2000:])
        return where

    def read_window(self, handle, property_name):
        self.session.switch_to(handle)
        try:
            return self.session.call(f"window.__VANTREL_IPC__.window.read('{property_name}')")
        finally:
            self.session.switch_to(self.main_handle)

    def card_handle(self):
        for handle in self.session.windows():
            self.session.switch_to(handle)
            if self.session.call("location.search")["ok"] == "?view=floating":
                self.session.switch_to(self.main_handle)
                return handle
        self.session.switch_to(self.main_handle)
        raise AssertionError("the session sees no card")

    def test_1_the_card_is_an_overlay_layer_surface_and_the_log_says_so(self):
        self.assertIn(AS_AN_OVERLAY, self.log.read_text(errors="replace"))
        self.assertTrue(wait_for(lambda: "new layer surface: namespace 心率 layer 3"
                                 in self.sway.log()), "sway was given no overlay surface")
        # Sway manages the main window as a native one; the card is no window of its.
        self.assertEqual([(window["name"], window["shell"]) for window in self.sway.windows()],
                         [("Vantrel桌面版", "xdg_shell")])

    def test_2_the_card_lands_where_the_application_computed_it(self):
        # A native Wayland window cannot learn where the compositor put it: the application
        # places the card beside a main window it sees at the output's top left corner.
        main_position = self.read_window(self.main_handle, "outer_position")["ok"]
        main_size = self.read_window(self.main_handle, "outer_size")["ok"]
        computed = self.read_window(self.card_handle(), "outer_position")["ok"]
        self.assertEqual((computed["x"], computed["y"]),
                         (main_position["x"] + main_size["width"] + 12,
                          max(main_position["y"], 8)))
        self.assertTrue(wait_for(lambda: self.where() == (computed["x"], computed["y"], 190, 104)),
                        self.where())

    def test_3_the_card_follows_the_pointer_that_drags_it(self):
        # Dragged down onto the main window, which sway centred below it.
        self.assertTrue(follows_a_drag(self.pointer, lambda: self.where()[:2], by=(100, 180)),
                        "the card stayed put")

    def test_3a_a_quick_click_then_a_hover_leaves_the_card_where_it_is(self):
        # The click ends before the page's request for a drag arrives: nothing may follow the
        # pointer that merely passes over the card afterwards.
        before = self.seen_card()
        x, y = before[0] + 60, before[1] + 50
        self.pointer.move_to(x, y)
        time.sleep(0.2)
        self.pointer.press()
        self.pointer.release()
        time.sleep(0.5)
        self.pointer.move_to(x + 80, y + 40, steps=10)
        time.sleep(0.5)
        self.assertEqual(self.where(), before)

    def test_4_the_card_stays_above_the_main_window_after_that_is_clicked(self):
        before = self.seen_card()
        main = self.sway.windows()[0]
        self.assertLess(main["rect"]["y"], before[1] + before[3], "the card is not over the main "
                        "window")
        click(self.pointer, main["rect"]["x"] + 20, main["rect"]["y"] + main["rect"]["height"] - 20)
        self.assertTrue(wait_for(lambda: self.sway.windows()[0]["focused"]), self.sway.windows())
        self.assertEqual(self.where(), before)


class WithALeftoverDisplay(unittest.TestCase):
    """DISPLAY inherited from elsewhere (a user service, a launcher, an XWayland that died) beside
    a working Wayland session: the windows go native instead of the start failing."""

    def test_the_application_starts_on_wayland_and_says_so(self):
        sway = HeadlessSway(xwayland=False)
        self.addCleanup(sway.stop)
        app = RunningApp(APP, sway.env(DISPLAY=":87"))
        self.addCleanup(app.stop)
        self.assertTrue(wait_for(lambda: any(window["pid"] == app.pid
                                             for window in sway.windows())), app.output())
        self.assertEqual({window["shell"] for window in sway.windows()
                          if window["pid"] == app.pid}, {"xdg_shell"})
        self.assertIn("[display] nothing answers on DISPLAY=:87: the windows are native Wayland "
                      "ones", app.output())
        self.assertNotIn(THROUGH_XWAYLAND, app.output())


class WhenTheCompositorGoesAway(unittest.TestCase):
    def test_the_application_ends_with_status_one_and_says_why(self):
        for xwayland in (True, False):
            with self.subTest(xwayland=xwayland):
                sway = HeadlessSway(xwayland=xwayland)
                self.addCleanup(sway.stop)
                app = RunningApp(APP, sway.env())
                self.addCleanup(app.stop)
                self.assertTrue(wait_for(lambda: any(window["pid"] == app.pid
                                                     for window in sway.windows())),
                                app.output())
                # Running means its page runs too: a display lost while the page engine is still
                # starting its page process ends the process in the engine's own launcher, before
                # anything of ours can tell the loss.
                self.assertTrue(wait_for(lambda: PAGE_RUNNING in app.output(), timeout=30),
                                app.output())
                sway.crash()
                self.assertEqual(app.ended_with(30), 1, app.output())
                self.assertIn("[display] the display went away", app.output())


if __name__ == "__main__":
    run_as_an_unprivileged_user()
    test_main(sys.modules[__name__])
