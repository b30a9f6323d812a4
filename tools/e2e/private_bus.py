"""A message bus of the test's own, so nothing on it meets the machine's session."""

import os
import signal
import subprocess


def start_private_bus(folder):
    """A session-type bus listening in `folder`: its address and the process id that ends it."""
    started = subprocess.run(
        ["dbus-daemon", "--session", f"--address=unix:dir={folder}", "--fork",
         "--print-address=1", "--print-pid=1"], capture_output=True, text=True, check=True)
    address, pid = started.stdout.split()
    return address, int(pid)


def end_private_bus(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
