"""KDE's compositor for a test: headless KWin on a virtual output, on a runtime folder and session
bus of its own, with the XWayland it starts. stop() ends it and removes what it left.

Debian's kwin_wayland carries a file capability (cap_sys_resource) that a machine without it
refuses to execute, so a copy runs; the copy keeps the name, which KWin's own Qt platform plugin
checks. Its pointer is driven through KWin's fake-input protocol, which the test's KWin grants to
every client: pointer events made up inside XWayland never reach a move the compositor runs."""

import pathlib
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from fake_input_pointer import FakeInputPointer  # noqa: E402
from headless_compositor import HeadlessCompositor  # noqa: E402
from webdriver import wait_for  # noqa: E402


def installed():
    return shutil.which("kwin_wayland") is not None and shutil.which("Xwayland") is not None


class HeadlessKWin(HeadlessCompositor):
    WAYLAND_DISPLAY = "vantrel-kwin-0"

    def __init__(self, width=1920, height=1080):
        super().__init__("kwin")
        self.width, self.height = width, height
        try:
            self._start_bus()
            program = self.runtime / "kwin_wayland"
            shutil.copy(shutil.which("kwin_wayland"), program)
            # XWayland puts its socket there, and a fresh machine may not have the folder yet;
            # every user's X server shares it, as its mode says.
            x11_sockets = pathlib.Path("/tmp/.X11-unix")
            try:
                x11_sockets.mkdir()
                x11_sockets.chmod(0o1777)
            except FileExistsError:
                pass
            told = self.runtime / "x-display"
            # KWin's session command learns the X display KWin opened and tells it.
            session = f"sh -c 'printenv DISPLAY > {told}.part && mv {told}.part {told} && exec sleep infinity'"
            self._start([str(program), "--virtual", "--xwayland", "--width", str(width),
                         "--height", str(height), "--socket", self.WAYLAND_DISPLAY,
                         "--exit-with-session", session],
                        env={**self._session_environment(), "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1"})
            if not wait_for(told.exists, timeout=30):
                raise RuntimeError("KWin did not start XWayland:\n" + self.log())
            self.x_display = told.read_text().strip()
        except BaseException:
            self.stop()
            raise

    def env(self, **changes):
        """The environment of a program in this Wayland session, with XWayland beside it."""
        environment = self._session_environment()
        environment.update(WAYLAND_DISPLAY=self.WAYLAND_DISPLAY, DISPLAY=self.x_display)
        environment.update(changes)
        return environment

    def pointer(self):
        return FakeInputPointer(self.runtime, self.WAYLAND_DISPLAY)
