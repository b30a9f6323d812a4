"""GNOME's compositor for a test: headless Mutter with a virtual monitor, on a runtime folder and
session bus of its own, and the XWayland it starts. stop() ends it and removes what it left.
Its pointer is driven through the compositor's own remote-desktop service, as a user's hand
would move it: pointer events made up inside XWayland never reach a move the compositor runs."""

import os
import pathlib
import sys
import time

import dbus

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from headless_compositor import HeadlessCompositor  # noqa: E402
from webdriver import wait_for  # noqa: E402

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


def xwayland_display(compositor_pid):
    """The X display a compositor opened for XWayland: the lowest one whose lock file names the
    compositor, as X servers mark the displays they hold. Other tests' X servers may come and go
    meanwhile (tests run side by side), so no display is taken for new alone."""
    held = []
    for lock in pathlib.Path("/tmp").glob(".X*-lock"):
        try:
            holder = int(lock.read_text().split()[0])
            number = int(lock.name[2:-len("-lock")])
        except (OSError, IndexError, ValueError):
            continue  # a lock taken or given up while it was read
        if holder == compositor_pid:
            held.append(number)
    return f":{min(held)}" if held else None


class HeadlessMutter(HeadlessCompositor):
    WAYLAND_DISPLAY = "vantrel-wayland-0"

    def __init__(self, width=1920, height=1080):
        super().__init__("mutter")
        try:
            self._start_bus()
            environment = {key: value for key, value in os.environ.items()
                           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
            self._start(["mutter", "--headless", "--wayland", "--virtual-monitor",
                         f"{width}x{height}", "--wayland-display", self.WAYLAND_DISPLAY],
                        env={**environment, **self._own_environment()})
            if not wait_for(lambda: (self.runtime / self.WAYLAND_DISPLAY).exists(), timeout=30):
                raise RuntimeError("Mutter did not open its Wayland display:\n" + self.log())
            if not wait_for(lambda: xwayland_display(self.process.pid) and self._cookie(),
                            timeout=30):
                raise RuntimeError("Mutter did not start XWayland:\n" + self.log())
            self.x_display = xwayland_display(self.process.pid)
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

    def pointer(self):
        return Pointer(self.bus_address)
