"""The floating card and its settings panel as real X windows: shown by their commands, with the
size, decorations, stacking and taskbar hints they are built with, beside their reference."""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from webdriver import Session, wait_for, test_main  # noqa: E402
from x_screenshots import save_screen  # noqa: E402

APP = None
SHOTS = None


def x_window(title):
    found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def geometry(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    read = lambda name: re.search(rf"{name}:\s+(\S+)", info).group(1)  # noqa: E731
    return {"x": int(read("Absolute upper-left X")), "y": int(read("Absolute upper-left Y")),
            "width": int(read("Width")), "height": int(read("Height")),
            "mapped": read("Map State") == "IsViewable"}




def x_property(window, name):
    return subprocess.run(["xprop", "-id", window, name], capture_output=True, text=True).stdout


class FloatingWindowsOnTheDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-floating-"))
        cls.session = Session(APP, cls.home / "app.log")
        cls.session.wait_for_page()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def command(self, name, visible):
        return self.session.call(f"window.__VANTREL_IPC__.invoke({name!r}, {{visible: {str(visible).lower()}}})")

    def test_1_the_card_and_its_panel_are_built_hidden_at_start(self):
        log = (self.home / "app.log").read_text(errors="replace")
        self.assertIn("[floating-window] built visible: false\n", log)
        self.assertIn("[floating-settings] built visible: false\n", log)
        for title in ("心率", "悬浮窗设置"):
            window = x_window(title)
            self.assertTrue(window is None or not geometry(window)["mapped"], title)

    def test_2_the_card_shows_beside_the_main_window_above_others_and_off_the_taskbar(self):
        script = ("const done = arguments[0]; const ipc = window.__VANTREL_IPC__;"
                  "const stop = ipc.listen('floating://visibility', (v) => { stop(); done(v); });"
                  "ipc.invoke('set_floating_window_visible', {visible: true});")
        self.assertEqual(self.session.run(script), True)
        card = x_window("心率")
        self.assertTrue(wait_for(lambda: geometry(card)["mapped"]))
        shown = geometry(card)
        self.assertEqual((shown["width"], shown["height"]), (190, 104))
        main = self.main_geometry()
        self.assertEqual(shown["x"], main["x"] + main["width"] + 12)
        self.assertEqual(shown["y"], max(main["y"], 8))
        state = x_property(card, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        # Motif hints: flags say "decorations given", and the decorations are none.
        self.assertRegex(x_property(card, "_MOTIF_WM_HINTS"), r"= 0x2, 0x0, 0x0")
        save_screen(SHOTS, "floating.png")

    def test_3_the_settings_panel_opens_beside_the_card_without_an_event(self):
        self.assertEqual(self.command("set_floating_settings_window_visible", True), {"ok": True})
        panel = x_window("悬浮窗设置")
        self.assertTrue(wait_for(lambda: geometry(panel)["mapped"]))
        shown = geometry(panel)
        card = geometry(x_window("心率"))
        self.assertEqual((shown["width"], shown["height"]), (460, 600))
        self.assertEqual(shown["x"], card["x"] + card["width"] + 12)
        save_screen(SHOTS, "settings.png")
        self.assertEqual(self.command("set_floating_settings_window_visible", False), {"ok": False})
        self.assertTrue(wait_for(lambda: not geometry(panel)["mapped"]))

    def test_4_hiding_the_card_unmaps_it_and_announces_false(self):
        script = ("const done = arguments[0]; const ipc = window.__VANTREL_IPC__;"
                  "const stop = ipc.listen('floating://visibility', (v) => { stop(); done(v); });"
                  "ipc.invoke('set_floating_window_visible', {visible: false});")
        self.assertEqual(self.session.run(script), False)
        card = x_window("心率")
        self.assertTrue(wait_for(lambda: not geometry(card)["mapped"]))
        log = (self.home / "app.log").read_text(errors="replace")
        self.assertIn("[floating-window] set visible: false\n", log)

    def main_geometry(self):
        # The main window's title is empty: it is the other mapped window of ours.
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.session.application_pid())],
                                 capture_output=True, text=True).stdout.split()
        sizes = [geometry(w) for w in windows]
        return next(g for g in sizes if (g["width"], g["height"]) == (680, 760))


if __name__ == "__main__":
    test_main(sys.modules[__name__])
