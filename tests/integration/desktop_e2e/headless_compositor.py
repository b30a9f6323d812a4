"""What every headless compositor of the desktop tests shares: a runtime folder and a session bus
of its own, the compositor's process and its log. stop() ends them and removes what they left,
whichever step of the start failed."""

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


# What a session's programs inherit from the test's own desktop and must not see.
OUTSIDE_SESSION = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "GDK_BACKEND", "SWAYSOCK",
                   "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")


class HeadlessCompositor:
    def __init__(self, name):
        self.name = name
        self.runtime = pathlib.Path(tempfile.mkdtemp(prefix=f"vantrel-{name}-"))
        self.runtime.chmod(0o700)
        self._log_path = self.runtime / f"{name}.log"
        self._log = None
        self._bus_pid = None
        self.process = None

    def _start_bus(self):
        self.bus_address, self._bus_pid = start_private_bus(self.runtime)

    def _start(self, command, env):
        self._log = open(self._log_path, "wb")
        self.process = subprocess.Popen(command, env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT)

    def _session_environment(self, **own):
        """The test's environment without what belongs to its own desktop, on this session's
        runtime folder and bus, with `own` added."""
        environment = {key: value for key, value in os.environ.items()
                       if key not in OUTSIDE_SESSION}
        environment.update(XDG_RUNTIME_DIR=str(self.runtime),
                           DBUS_SESSION_BUS_ADDRESS=self.bus_address, **own)
        return environment

    def x11(self, *command):
        """A command against the session's X server (its XWayland); its output."""
        return subprocess.run(list(command), env=self.env(), capture_output=True,
                              text=True).stdout

    def log(self):
        return self._log_path.read_text(errors="replace")

    def stop(self):
        if self.process is not None:
            end(self.process)
        if self._log is not None:
            self._log.close()
        if self._bus_pid is not None:
            end_private_bus(self._bus_pid)
        shutil.rmtree(self.runtime, ignore_errors=True)
