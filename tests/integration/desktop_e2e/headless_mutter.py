"""GNOME's compositor for a test: headless Mutter with a virtual monitor, on a runtime folder and
session bus of its own, and the XWayland it starts. stop() ends it and removes what it left.
Its pointer is driven through the compositor's own remote-desktop service, as a user's hand
would move it: pointer events made up inside XWayland never reach a move the compositor runs."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import dbus

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
from desktop import end  # noqa: E402
from private_bus import end_private_bus, start_private_bus  # noqa: E402
from webdriver import wait_for  # noqa: E402

X11_SOCKETS = pathlib.Path("/tmp/.X11-unix")
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
LEFT_BUTTON = 0x110  # BTN_LEFT of the kernel's input codes


class Pointer:
    """The compositor's own pointer, moved in pixels of the virtual monitor."""

    def __init__(self, bus_address):
        self._bus = dbus.bus.BusConnection(bus_address)
        service = self._bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop")
        path = service.CreateSession(dbus_interface=REMOTE_DESKTOP)
        self._session = dbus.Interface(self._bus.get_object(REMOTE_DESKTOP, path),
                                       REMOTE_DESKTOP + ".Session")
        self._session.Start()
        # Pressed against the top left corner, the pointer is at a known place: (0, 0).
        self._session.NotifyPointerMotionRelative(-100000.0, -100000.0)
        self.x = self.y = 0

    def move_to(self, x, y, steps=1):
        for step in range(1, steps + 1):
            to_x = self.x + (x - self.x) / (steps - step + 1)
            to_y = self.y + (y - self.y) / (steps - step + 1)
            self._session.NotifyPointerMotionRelative(float(to_x - self.x), float(to_y - self.y))
            self.x, self.y = to_x, to_y
            time.sleep(0.02)

    def press(self):
        self._session.NotifyPointerButton(LEFT_BUTTON, True)

    def release(self):
        self._session.NotifyPointerButton(LEFT_BUTTON, False)

    def close(self):
        self._session.Stop()
        self._bus.close()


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

    def pointer(self):
        return Pointer(self.bus_address)

    def stop(self):
        if self._mutter is not None:
            end(self._mutter)
            self._log.close()
        if self._bus_pid is not None:
            end_private_bus(self._bus_pid)
        shutil.rmtree(self.runtime, ignore_errors=True)
