"""The application's windows as an end-to-end test sees them: which of the driver's windows shows
a view, and a picture of the part of the screen that the application's windows cover."""

import pathlib
import re
import subprocess
import time


def window_showing(session, view):
    """The handle of the window whose page shows this view; the session stays on the window it
    was on. The floating windows are built hidden at start, so their pages are there from the
    beginning."""
    current = session.current_window()
    try:
        for handle in session.windows():
            session.switch_to(handle)
            if session.call("new URLSearchParams(location.search).get('view')") == {"ok": view}:
                return handle
    finally:
        session.switch_to(current)
    raise AssertionError(f"no window shows the {view} view")


def screenshot(folder, name, pid):
    """Saves the part of the screen that holds the application's windows as folder/name; does
    nothing without a folder."""
    if not folder:
        return
    time.sleep(1.0)  # the entrance animations settle
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
    boxes = [_window_box(window) for window in windows]
    left, top = min(b[0] for b in boxes), min(b[1] for b in boxes)
    right, bottom = max(b[2] for b in boxes), max(b[3] for b in boxes)
    crop = f"{right - left}x{bottom - top}+{left}+{top}"
    subprocess.run(["import", "-window", "root", "-crop", crop, "+repage",
                    str(pathlib.Path(folder) / name)], check=True)


def _window_box(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    value = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))  # noqa: E731
    left, top = value("Absolute upper-left X"), value("Absolute upper-left Y")
    return left, top, left + value("Width"), top + value("Height")
