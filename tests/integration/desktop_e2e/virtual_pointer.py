"""A pointer for a wlroots compositor that has no input device of its own (sway headless): a
Wayland client that adds a virtual pointer to the seat (the wlr virtual-pointer protocol) and
moves and presses it as a hand would."""

import struct
import time

from wayland_wire import LEFT_BUTTON, Connection

MANAGER = "zwlr_virtual_pointer_manager_v1"
# Requests by their opcodes in the protocol's XML.
CREATE_VIRTUAL_POINTER = 0
MOTION_ABSOLUTE, BUTTON, FRAME, DESTROY = 1, 2, 4, 8


class VirtualPointer:
    """The seat's pointer, moved in pixels of an output `width` × `height` at the layout's
    origin."""

    def __init__(self, runtime_dir, wayland_display, width, height):
        self._extent = (width, height)
        self._wayland = Connection(runtime_dir, wayland_display)
        try:
            manager = self._wayland.bind(MANAGER, 1)
            self._pointer = self._wayland.new_id()
            self._wayland.send(manager, CREATE_VIRTUAL_POINTER, struct.pack("=II", 0,
                                                                           self._pointer))
            self._wayland.roundtrip()
        except BaseException:
            self._wayland.close()
            raise
        self.x = self.y = 0
        self.move_to(0, 0)

    def _time(self):
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move_to(self, x, y, steps=1):
        start_x, start_y = self.x, self.y
        for step in range(1, steps + 1):
            self.x = start_x + (x - start_x) * step // steps
            self.y = start_y + (y - start_y) * step // steps
            self._wayland.send(self._pointer, MOTION_ABSOLUTE, struct.pack(
                "=IIIII", self._time(), self.x, self.y, *self._extent))
            self._wayland.send(self._pointer, FRAME)
            self._wayland.roundtrip()
            time.sleep(0.02)

    def _button(self, pressed):
        self._wayland.send(self._pointer, BUTTON,
                           struct.pack("=III", self._time(), LEFT_BUTTON, int(pressed)))
        self._wayland.send(self._pointer, FRAME)
        self._wayland.roundtrip()

    def press(self):
        self._button(True)

    def release(self):
        self._button(False)

    def close(self):
        self._wayland.send(self._pointer, DESTROY)
        self._wayland.roundtrip()
        self._wayland.close()
