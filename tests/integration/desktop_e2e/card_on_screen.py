"""What a user sees of the floating card: where it is on an X server (Xvfb, or the XWayland of a
Wayland session) or in a picture of the whole screen, whether the page in it was painted, and
whether it follows the pointer that drags it."""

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


# The red of the card's face in its own style. The main page shows it only in thin strokes of
# text, which an opening (an erosion, then a dilation, by a few pixels) wipes out.
CARD_RED = "rgb(225,30,55)"


def where_the_card_shows(picture):
    """Where a picture of the whole screen shows the card: (x, y, width, height) of the area
    filled with the card's red, or None when none is seen."""
    box = subprocess.run(
        ["convert", str(picture), "-fuzz", "20%", "-fill", "lime", "-opaque", CARD_RED,
         "-fuzz", "0", "-fill", "black", "+opaque", "lime", "-morphology", "Open", "Square:4",
         "-format", "%@", "info:"],
        capture_output=True, text=True).stdout
    found = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", box.strip())
    if not found or found.group(1) == "0":
        return None
    width, height, x, y = (int(value) for value in found.groups())
    return x, y, width, height


def follows_a_drag(pointer, where, by=(100, 60)):
    """Presses on the card, whose top left corner `where()` tells, and moves the pointer; once
    the move has begun (the page asks for it when it sees the press, which takes a moment on a
    busy machine), moves the pointer `by` further and answers whether the card went the same
    way. Releases the button whatever happens."""
    x, y = where()
    pointer.move_to(x + 60, y + 50)
    time.sleep(0.2)
    pointer.press()
    try:
        for nudge in range(1, 60):
            pointer.move_to(x + 60 + nudge, y + 50 + nudge)
            time.sleep(0.1)
            if where() != (x, y):
                break
        else:
            return False
        time.sleep(0.3)
        start = where()
        pointer.move_to(pointer.x + by[0], pointer.y + by[1], steps=10)
        return wait_for(lambda: where() == (start[0] + by[0], start[1] + by[1]))
    finally:
        pointer.release()
