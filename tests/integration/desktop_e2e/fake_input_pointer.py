"""A pointer for KWin, which has no input device of its own when headless: a Wayland client of
KWin's fake-input protocol, which moves and presses the seat's pointer as a hand would. KWin
grants that protocol only to trusted clients; the test's KWin is started to trust every client
of its private session."""

import struct

from wayland_wire import LEFT_BUTTON, Pointer, fixed, string

INTERFACE = "org_kde_kwin_fake_input"
VERSION = 3  # the first with absolute motion
# Requests by their opcodes in the protocol's XML.
AUTHENTICATE, BUTTON, POINTER_MOTION_ABSOLUTE = 0, 2, 9
PRESSED, RELEASED = 1, 0


class FakeInputPointer(Pointer):
    def _set_up(self):
        self._device = self._wayland.bind(INTERFACE, VERSION)
        self._wayland.send(self._device, AUTHENTICATE,
                           string("Vantrel Desktop tests") + string("a hand on the pointer"))

    def _motion(self, x, y):
        self._wayland.send(self._device, POINTER_MOTION_ABSOLUTE, fixed(x) + fixed(y))

    def _button(self, pressed):
        self._wayland.send(self._device, BUTTON,
                           struct.pack("=II", LEFT_BUTTON, PRESSED if pressed else RELEASED))
