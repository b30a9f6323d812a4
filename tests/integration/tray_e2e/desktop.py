"""A desktop of our own for end-to-end tests of the tray, on the X display the test runs under: a
window manager (minimising, stacking and the active window are its work), a private session bus
with the simulated panel that hosts tray items, and what X tells about a window."""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "tray_host"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
import dbus  # noqa: E402
import tray_host  # noqa: E402
from private_bus import end_private_bus, start_private_bus  # noqa: E402
from webdriver import wait_for  # noqa: E402

TRAY_HOST = pathlib.Path(tray_host.__file__)


class WindowManager:
    """One for the whole run: it stays connected, so the X server never resets under the
    programs that come and go."""

    def __init__(self):
        self._process = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        if not wait_for(lambda: "window id #" in root_property("_NET_SUPPORTING_WM_CHECK")):
            self.stop()
            raise RuntimeError("the window manager did not take the display")

    def stop(self):
        end(self._process)


class SimulatedPanel:
    """A session bus of its own and, once its watcher is started, the simulated panel on it;
    stop() ends both."""

    def __init__(self):
        self.home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-tray-e2e-"))
        self._bus_pid = None
        self._watcher = None
        try:
            self._start_bus()
            self.bus = dbus.bus.BusConnection(self.bus_address)
        except BaseException:
            self.stop()
            raise

    def _start_bus(self):
        bus_dir = self.home / "bus"
        bus_dir.mkdir()
        self.bus_address, self._bus_pid = start_private_bus(bus_dir)

    def env(self):
        """The environment for programs on this bus: it is their session bus."""
        return {**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.bus_address}

    def start_watcher(self, hosting=True):
        """Starts the simulated watcher, and its host unless told not to; returns once it owns
        its name."""
        self._watcher = subprocess.Popen(
            ["/usr/bin/python3", str(TRAY_HOST), "watcher", *([] if hosting else ["--no-host"])],
            env=self.env(), stdout=subprocess.PIPE, text=True)
        if self._watcher.stdout.readline().strip() != "ready":
            raise RuntimeError("the simulated panel did not start")

    def start_hosting(self):
        """The watcher started without a host gets one, as when a panel extension is enabled."""
        tray_host.start_hosting(self.bus)

    def items(self, wait=0):
        return tray_host.wait_for_items(self.bus, wait)

    def properties(self, item):
        return tray_host.item_properties(self.bus, item)

    def menu_labels(self, item):
        return [entry["label"] for entry in tray_host.menu_entries(self.bus, item)[1]]

    def click(self, item, label):
        tray_host.click(self.bus, item, label)

    def bus_names(self):
        names = self._bus_daemon().ListNames(dbus_interface="org.freedesktop.DBus")
        return [str(name) for name in names]

    def owner_pid(self, bus_name):
        """The process id of the program that holds the bus name."""
        return int(self._bus_daemon().GetConnectionUnixProcessID(
            bus_name, dbus_interface="org.freedesktop.DBus"))

    def _bus_daemon(self):
        return self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   introspect=False)

    def stop(self):
        if self._watcher is not None:
            end(self._watcher)
        if self._bus_pid is not None:
            end_private_bus(self._bus_pid)
        shutil.rmtree(self.home, ignore_errors=True)


def end(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if process.stdout:
        process.stdout.close()


def end_application(pid):
    """Ends a process we do not parent, by its id: asks first, then insists."""
    for signal_number, patience in ((signal.SIGTERM, 10), (signal.SIGKILL, 5)):
        try:
            os.kill(pid, signal_number)
        except ProcessLookupError:
            return
        if wait_for(lambda: not is_running(pid), timeout=patience):
            return


def is_running(pid):
    try:
        state = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    # A process reaped while its entry is read answers "no such process" instead of missing.
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return state != "Z"


def root_property(name):
    return subprocess.run(["xprop", "-root", name], capture_output=True, text=True).stdout


def window_ids(text):
    return [int(found, 16) for found in re.findall(r"0x[0-9a-f]+", text)]


def active_window():
    active = window_ids(root_property("_NET_ACTIVE_WINDOW"))
    return active[0] if active else 0


def stacking_order():
    """The managed windows from the bottom to the top."""
    return window_ids(root_property("_NET_CLIENT_LIST_STACKING"))


def visible_windows_of(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    return [int(window) for window in found]


def window_property(window, name):
    return subprocess.run(["xprop", "-id", str(window), name], capture_output=True,
                          text=True).stdout


def is_minimised(window):
    return "window state: Iconic" in window_property(window, "WM_STATE")


def is_on_screen(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "Map State: IsViewable" in info and "window state: Normal" in window_property(
        window, "WM_STATE")


def window_icon(window):
    """The window's first _NET_WM_ICON image: width, height and its pixels as ARGB32 hexadecimal
    text; None when the window has no icon."""
    shown = subprocess.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32x",
                            " $0+", "_NET_WM_ICON"], capture_output=True, text=True).stdout
    values = [int(value, 16) for value in re.findall(r"0x[0-9a-f]+", shown)]
    if len(values) < 2:
        return None
    width, height, pixels = values[0], values[1], values[2:2 + values[0] * values[1]]
    return width, height, "".join(f"{pixel:08x}" for pixel in pixels)


def exists(window):
    return subprocess.run(["xwininfo", "-id", str(window)], capture_output=True).returncode == 0


def close_active_window():
    """Closes the active window as a user does, with the window manager's shortcut (Alt+F4 in
    Openbox's own configuration)."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", "alt+F4"], check=True)


def minimise(window):
    subprocess.run(["xdotool", "windowminimize", "--sync", str(window)], check=True)
