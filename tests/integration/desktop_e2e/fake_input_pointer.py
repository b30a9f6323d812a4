"""A pointer for KWin, which has no input device of its own when headless: a Wayland client of
KWin's fake-input protocol, which moves and presses the seat's pointer as a hand would. KWin
grants that protocol only to trusted clients; the test's KWin is started to trust every client
of its private session."""

import struct
import time

from wayland_wire import LEFT_BUTTON, Connection, fixed, string

INTERFACE = "org_kde_kwin_fake_input"
VERSION = 3  # the first with absolute motion
# Requests by their opcodes in the protocol's XML.
AUTHENTICATE, BUTTON, POINTER_MOTION_ABSOLUTE = 0, 2, 9
PRESSED, RELEASED = 1, 0


class FakeInputPointer:
    """The seat's pointer, moved in pixels of the compositor's layout."""

    def __init__(self, runtime_dir, wayland_display):
        self._wayland = Connection(runtime_dir, wayland_display)
        try:
            self._device = self._wayland.bind(INTERFACE, VERSION)
            self._wayland.send(self._device, AUTHENTICATE,
                               string("Vantrel Desktop tests") + string("a hand on the pointer"))
            self._wayland.roundtrip()
        except BaseException:
            self._wayland.close()
            raise
        self.x = self.y = 0
        self.move_to(0, 0)

    def move_to(self, x, y, steps=1):
        start_x, start_y = self.x, self.y
        for step in range(1, steps + 1):
            self.x = start_x + (x - start_x) * step // steps
            self.y = start_y + (y - start_y) * step // steps
            self._wayland.send(self._device, POINTER_MOTION_ABSOLUTE, fixed(self.x) + fixed(self.y))
            self._wayland.roundtrip()
            time.sleep(0.02)

    def _button(self, state):
        self._wayland.send(self._device, BUTTON, struct.pack("=II", LEFT_BUTTON, state))
        self._wayland.roundtrip()

    def press(self):
        self._button(PRESSED)

    def release(self):
        self._button(RELEASED)

    def close(self):
        self._wayland.close()
