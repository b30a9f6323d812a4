"""A wlroots compositor for a test: headless sway on one virtual output, with a configuration, a
runtime folder, a home and a session bus of its own; with or without the XWayland it starts
when an X11 client first comes. What it manages is read from sway itself (its IPC), what it
shows from its own screenshots (grim), and its pointer is a virtual one added to its seat.
stop() ends it and removes what it left.

Sway refuses to run as root: a test that uses it calls run_as_an_unprivileged_user() first
(unprivileged_user.py)."""

import json
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from headless_compositor import HeadlessCompositor  # noqa: E402
from virtual_pointer import VirtualPointer  # noqa: E402
from webdriver import wait_for  # noqa: E402


class HeadlessSway(HeadlessCompositor):
    def __init__(self, xwayland, width=1920, height=1080):
        super().__init__("sway")
        self.width, self.height = width, height
        self.home = self.runtime / "home"
        self.home.mkdir()
        try:
            self._start_bus()
            config = self.runtime / "config"
            config.write_text(f"xwayland {'enable' if xwayland else 'disable'}\n"
                              f"output HEADLESS-1 resolution {width}x{height} position 0 0\n"
                              # Focus moves with clicks only, as the tests' pointer decides.
                              "focus_follows_mouse no\n")
            self._start(["sway", "--debug", "--config", str(config)],
                        env={**self._own_environment(), "WLR_BACKENDS": "headless",
                             "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"})
            if not wait_for(lambda: self._sockets("sway-ipc.*.sock") and
                            self._sockets("wayland-*"), timeout=30):
                raise RuntimeError("sway did not open its display:\n" + self.log())
            self.ipc_socket = self._sockets("sway-ipc.*.sock")[0]
            self.wayland_display = self._sockets("wayland-*")[0].name
            self.x_display = self._x_display() if xwayland else None
        except BaseException:
            self.stop()
            raise

    def _sockets(self, pattern):
        return sorted(found for found in self.runtime.glob(pattern) if found.is_socket())

    def _x_display(self):
        """The display of the XWayland that sway starts for the first X11 client, as sway tells
        the programs it starts."""
        told = self.runtime / "x-display"
        self.swaymsg("exec", f"printenv DISPLAY > {told}.part && mv {told}.part {told}")
        if not wait_for(told.exists, timeout=30):
            raise RuntimeError("sway told no X display:\n" + self.log())
        display = told.read_text().strip()
        if not display:
            raise RuntimeError("sway has no XWayland:\n" + self.log())
        return display

    def _own_environment(self):
        return self._session_environment(
            HOME=str(self.home), XDG_CONFIG_HOME=str(self.home / ".config"),
            XDG_CACHE_HOME=str(self.home / ".cache"),
            XDG_DATA_HOME=str(self.home / ".local" / "share"))

    def env(self, **changes):
        """The environment of a program in this Wayland session (with XWayland beside it when
        sway has one)."""
        environment = self._own_environment()
        environment.update(WAYLAND_DISPLAY=self.wayland_display, SWAYSOCK=str(self.ipc_socket))
        if self.x_display:
            environment["DISPLAY"] = self.x_display
        environment.update(changes)
        return environment

    def swaymsg(self, *command, kind="command"):
        """A message to sway over its IPC socket; its answer, decoded."""
        answered = subprocess.run(["swaymsg", "--raw", "--socket", str(self.ipc_socket),
                                   "--type", kind, *command], capture_output=True, text=True)
        return json.loads(answered.stdout) if answered.stdout.strip() else None

    def windows(self):
        """Every window sway manages, each with `floating` telling whether it floats, in sway's
        order: tiled ones first, then floating ones from the bottom to the top."""
        found = []

        def visit(node, floating):
            if node.get("pid") is not None:
                found.append({**node, "floating": floating})
            for child in node.get("nodes", []):
                visit(child, floating)
            for child in node.get("floating_nodes", []):
                visit(child, True)

        visit(self.swaymsg(kind="get_tree"), False)
        return found

    def screenshot(self, picture):
        """What sway shows on its output, as a PNG file."""
        subprocess.run(["grim", str(picture)], env=self.env(), check=True, capture_output=True)

    def pointer(self):
        return VirtualPointer(self.runtime, self.wayland_display, self.width, self.height)

    def crash(self):
        """Sway ends at once, as when it crashes: its clients lose their display."""
        self.process.kill()
        self.process.wait()
