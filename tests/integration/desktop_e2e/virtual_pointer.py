"""A pointer for a wlroots compositor that has no input device of its own (sway headless): a
Wayland client that adds a virtual pointer to the seat (the wlr virtual-pointer protocol) and
moves and presses it as a hand would."""

import struct
import time

from wayland_wire import LEFT_BUTTON, Pointer

MANAGER = "zwlr_virtual_pointer_manager_v1"
# Requests by their opcodes in the protocol's XML.
CREATE_VIRTUAL_POINTER = 0
MOTION_ABSOLUTE, BUTTON, FRAME, DESTROY = 1, 2, 4, 8


def _time():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class VirtualPointer(Pointer):
    """The seat's pointer on an output `width` × `height` at the layout's origin."""

    def __init__(self, runtime_dir, wayland_display, width, height):
        self._extent = (width, height)
        super().__init__(runtime_dir, wayland_display)

    def _set_up(self):
        manager = self._wayland.bind(MANAGER, 1)
        self._pointer = self._wayland.new_id()
        self._wayland.send(manager, CREATE_VIRTUAL_POINTER, struct.pack("=II", 0, self._pointer))

    def _motion(self, x, y):
        self._wayland.send(self._pointer, MOTION_ABSOLUTE,
                           struct.pack("=IIIII", _time(), x, y, *self._extent))
        self._wayland.send(self._pointer, FRAME)

    def _button(self, pressed):
        self._wayland.send(self._pointer, BUTTON, struct.pack("=III", _time(), LEFT_BUTTON, int(pressed)))
        self._wayland.send(self._pointer, FRAME)

    def _tear_down(self):
        self._wayland.send(self._pointer, DESTROY)
        self._wayland.roundtrip()
