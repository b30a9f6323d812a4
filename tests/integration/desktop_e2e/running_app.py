"""The real executable started straight from a test, as a user or a dock starts it (no WebDriver):
its output kept in a file that a failing test shows."""

import os
import pathlib
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tray_e2e"))
import desktop  # noqa: E402
from desktop import wait_for  # noqa: E402


class RunningApp:
    def __init__(self, app, env, args=()):
        self._log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([app, *args], env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def output(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def main_window(self, timeout=30):
        """Its one visible window once it shows one; None when it shows none, or several."""
        seen = {}

        def one_window():
            seen["windows"] = desktop.visible_windows_of(self.pid)
            return len(seen["windows"]) == 1

        return seen["windows"][0] if wait_for(one_window, timeout=timeout) else None

    def ended_with(self, timeout=30):
        """Its exit status, or None while it still runs after the timeout."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            if self.ended_with(15) is None:
                self.process.kill()
                self.process.wait()
        self._log.close()


def without_session_bus():
    """An environment whose session bus address leads nowhere: the bus cannot be reached, and
    nothing starts one on demand."""
    # GTK's accessibility bridge, which needs that bus, is not loaded: it keeps two strings when it
    # cannot reach it, and the sanitizer build would end the application with a leak report.
    return {**os.environ, "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/vantrel-no-bus",
            "NO_AT_BRIDGE": "1"}
