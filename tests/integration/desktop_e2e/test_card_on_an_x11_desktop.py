"""The floating card on an X11 desktop (Xvfb with the openbox window manager): shown, painted, and
moved where the pointer drags it, the window manager carrying out the move the card asks for."""

import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import desktop  # noqa: E402
from card_on_screen import follows_a_drag, painted_colours, position  # noqa: E402
from webdriver import Session, test_main, wait_for  # noqa: E402

APP = None
SHOTS = None


def x11(*command):
    return subprocess.run(list(command), capture_output=True, text=True).stdout


class XTestPointer:
    """The X server's pointer, moved and pressed as a mouse would (XTEST through xdotool)."""

    def __init__(self):
        self.x = self.y = 0

    def move_to(self, x, y, steps=1):
        start_x, start_y = self.x, self.y
        for step in range(1, steps + 1):
            self.x = start_x + (x - start_x) * step // steps
            self.y = start_y + (y - start_y) * step // steps
            x11("xdotool", "mousemove", str(self.x), str(self.y))
            time.sleep(0.02)

    def press(self):
        x11("xdotool", "mousedown", "1")

    def release(self):
        x11("xdotool", "mouseup", "1")


class TheCardUnderAWindowManager(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.window_manager = desktop.WindowManager()
        cls.addClassCleanup(cls.window_manager.stop)
        cls.home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-card-x11-"))
        cls.session = Session(APP, cls.home / "app.log")
        cls.addClassCleanup(cls.session.close)
        cls.session.wait_for_page()
        shown = cls.session.call(
            "window.__VANTREL_IPC__.invoke('set_floating_window_visible', {visible: true})")
        if shown != {"ok": True}:
            raise AssertionError(f"the card was not shown: {shown}")
        found = wait_for(lambda: x11("xdotool", "search", "--onlyvisible", "--name", "^心率$"))
        if not found:
            raise AssertionError("no card on the screen")
        cls.card = int(x11("xdotool", "search", "--onlyvisible", "--name", "^心率$").split()[0])

    def test_the_card_is_painted(self):
        picture = pathlib.Path(SHOTS or self.home) / "card-on-openbox.png"
        self.assertTrue(wait_for(lambda: painted_colours(x11, self.card, picture) > 50),
                        "the card shows no page")

    def test_the_card_moves_where_the_pointer_drags_it(self):
        self.assertTrue(follows_a_drag(XTestPointer(), lambda: position(x11, self.card)),
                        "the card stayed put")


if __name__ == "__main__":
    test_main(sys.modules[__name__])
