"""GNOME's compositor for a test: headless Mutter with a virtual monitor, on a runtime folder and
session bus of its own, and the XWayland it starts. stop() ends it and removes what it left."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
from desktop import end  # noqa: E402
from private_bus import end_private_bus, start_private_bus  # noqa: E402
from webdriver import wait_for  # noqa: E402

X11_SOCKETS = pathlib.Path("/tmp/.X11-unix")


def x_displays():
    return {entry.name for entry in X11_SOCKETS.glob("X*")} if X11_SOCKETS.exists() else set()


class HeadlessMutter:
    WAYLAND_DISPLAY = "vantrel-wayland-0"

    def __init__(self, width=1920, height=1080):
        self.runtime = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-mutter-"))
        self.runtime.chmod(0o700)
        self._bus_pid = None
        self._mutter = None
        try:
            self.bus_address, self._bus_pid = start_private_bus(self.runtime)
            before = x_displays()
            self._log = open(self.runtime / "mutter.log", "wb")
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
            self._mutter = subprocess.Popen(
                ["mutter", "--headless", "--wayland", "--virtual-monitor",
                 f"{width}x{height}", "--wayland-display", self.WAYLAND_DISPLAY],
                env={**environment, **self._own_environment()}, stdout=self._log,
                stderr=subprocess.STDOUT)
            if not wait_for(lambda: (self.runtime / self.WAYLAND_DISPLAY).exists(), timeout=30):
                raise RuntimeError("Mutter did not open its Wayland display:\n" + self.log())
            if not wait_for(lambda: x_displays() - before and self._cookie(), timeout=30):
                raise RuntimeError("Mutter did not start XWayland:\n" + self.log())
            self.x_display = ":" + sorted(x_displays() - before)[0][1:]
        except BaseException:
            self.stop()
            raise

    def _own_environment(self):
        return {"XDG_RUNTIME_DIR": str(self.runtime), "DBUS_SESSION_BUS_ADDRESS": self.bus_address}

    def _cookie(self):
        cookies = sorted(self.runtime.glob(".mutter-Xwaylandauth.*"))
        return str(cookies[0]) if cookies else None

    def env(self, **changes):
        """The environment of a program in this Wayland session, with XWayland beside it."""
        environment = {key: value for key, value in os.environ.items() if key != "GDK_BACKEND"}
        environment.update(self._own_environment(), WAYLAND_DISPLAY=self.WAYLAND_DISPLAY,
                           DISPLAY=self.x_display, XAUTHORITY=self._cookie())
        environment.update(changes)
        return environment

    def x11(self, *command):
        """A command against XWayland; its output."""
        return subprocess.run(list(command), env=self.env(), capture_output=True,
                              text=True).stdout

    def log(self):
        return (self.runtime / "mutter.log").read_text(errors="replace")

    def stop(self):
        if self._mutter is not None:
            end(self._mutter)
            self._log.close()
        if self._bus_pid is not None:
            end_private_bus(self._bus_pid)
        shutil.rmtree(self.runtime, ignore_errors=True)
