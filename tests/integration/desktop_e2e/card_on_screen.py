"""What a user sees of the floating card on an X server (Xvfb, or the XWayland of a Wayland
session): where it is, whether the page in it was painted, and whether it follows the pointer
that drags it."""

import re
import subprocess
import time

from webdriver import wait_for


def geometry(x11, window):
    """Where the window is, how big, and whether it is mapped, as the X server has it."""
    info = x11("xwininfo", "-id", str(window))
    read = lambda name: re.search(rf"{name}:\s+(\S+)", info).group(1)  # noqa: E731
    return {"x": int(read("Absolute upper-left X")), "y": int(read("Absolute upper-left Y")),
            "width": int(read("Width")), "height": int(read("Height")),
            "mapped": read("Map State") == "IsViewable"}


def position(x11, window):
    """The window's top left corner, as the X server has it."""
    found = geometry(x11, window)
    return found["x"], found["y"]


def painted_colours(x11, window, picture):
    """Takes a picture of the window into `picture` and counts its colours: an unpainted or
    blank window has one or two, the card's gradient and text have hundreds."""
    x11("import", "-window", str(window), str(picture))
    counted = subprocess.run(["identify", "-format", "%k", str(picture)], capture_output=True,
                             text=True).stdout.strip()
    return int(counted) if counted.isdigit() else 0


def follows_a_drag(pointer, x11, window, by=(100, 60)):
    """Presses on the window and moves the pointer; once the move has begun (the page asks for
    it when it sees the press, which takes a moment on a busy machine), moves the pointer `by`
    further and answers whether the window went the same way. Releases the button whatever
    happens."""
    x, y = position(x11, window)
    pointer.move_to(x + 60, y + 50)
    time.sleep(0.2)
    pointer.press()
    try:
        for nudge in range(1, 60):
            pointer.move_to(x + 60 + nudge, y + 50 + nudge)
            time.sleep(0.1)
            if position(x11, window) != (x, y):
                break
        else:
            return False
        time.sleep(0.3)
        start = position(x11, window)
        pointer.move_to(pointer.x + by[0], pointer.y + by[1], steps=10)
        return wait_for(lambda: position(x11, window) == (start[0] + by[0], start[1] + by[1]))
    finally:
        pointer.release()
