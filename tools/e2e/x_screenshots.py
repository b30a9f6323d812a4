"""Pictures of the application's windows as the X server shows them, for the screenshots that
end-to-end runs keep (VANTREL_SHOTS).

Taken from the display server, never through WebDriver: with pages painted on the CPU (no GPU
render node, as on every test machine) the page engine answers a WebDriver screenshot only
after its next presentation update, which its non-composited path never delivers again after
the first; every later screenshot waits until it times out. The same pages painted through the
GPU path answer every one."""

import pathlib
import re
import subprocess
import time

# Long enough for the entrance motions to settle, and for pages painted on the CPU of a busy
# machine to show them, before a picture is taken.
SETTLE_SECONDS = 3.0


def window_box(window):
    """(left, top, right, bottom) of an X window on the screen."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True,
                          text=True).stdout
    value = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))  # noqa: E731
    left, top = value("Absolute upper-left X"), value("Absolute upper-left Y")
    return left, top, left + value("Width"), top + value("Height")


def save_windows_of(pid, shots, name):
    """Saves the part of the screen that holds the visible windows of process `pid` as
    `shots`/`name`; nothing when no folder for screenshots was given."""
    if not shots:
        return
    time.sleep(SETTLE_SECONDS)
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
    boxes = [window_box(window) for window in windows]
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    subprocess.run(["import", "-window", "root", "-crop",
                    f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                    str(pathlib.Path(shots) / name)], check=True)


def save_screen(shots, name):
    """Saves the whole screen as `shots`/`name`; nothing when no folder was given."""
    if not shots:
        return
    time.sleep(SETTLE_SECONDS)
    subprocess.run(["import", "-window", "root", str(pathlib.Path(shots) / name)], check=True)
