"""A pointer for a wlroots compositor that has no input device of its own (sway headless): a
Wayland client that adds a virtual pointer to the seat (the wlr virtual-pointer protocol) and
moves and presses it as a hand would. Debian ships no client for that protocol, so this one
speaks the Wayland wire protocol itself: a few requests on one socket, no library."""

import pathlib
import socket
import struct
import time

LEFT_BUTTON = 0x110  # BTN_LEFT of the kernel's input codes
DISPLAY_ID, REGISTRY_ID = 1, 2
MANAGER = "zwlr_virtual_pointer_manager_v1"
# Requests by their opcodes in the protocols' XML.
GET_REGISTRY, SYNC, BIND, CREATE_VIRTUAL_POINTER = 1, 0, 0, 0
MOTION_ABSOLUTE, BUTTON, FRAME, DESTROY = 1, 2, 4, 8
# Events.
DISPLAY_ERROR, REGISTRY_GLOBAL, CALLBACK_DONE = 0, 0, 0


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


class _Connection:
    def __init__(self, path):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(str(path))
        self._next_id = REGISTRY_ID + 1
        self._received = b""

    def new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def send(self, target, opcode, payload=b""):
        size = 8 + len(payload)
        self._socket.sendall(struct.pack("=II", target, size << 16 | opcode) + payload)

    def roundtrip(self):
        """Waits until the compositor has handled every request so far; the events it sent
        meanwhile, as (object, opcode, payload)."""
        callback = self.new_id()
        self.send(DISPLAY_ID, SYNC, struct.pack("=I", callback))
        events = []
        while True:
            target, opcode, payload = self._read_event()
            if target == DISPLAY_ID and opcode == DISPLAY_ERROR:
                _, code = struct.unpack_from("=II", payload)
                message = payload[12:12 + struct.unpack_from("=I", payload, 8)[0] - 1]
                raise RuntimeError(f"the compositor refused a request ({code}): "
                                   f"{message.decode(errors='replace')}")
            if target == callback and opcode == CALLBACK_DONE:
                return events
            events.append((target, opcode, payload))

    def _read_event(self):
        while len(self._received) < 8 or len(self._received) < self._size():
            chunk = self._socket.recv(65536)
            if not chunk:
                raise RuntimeError("the compositor closed the connection")
            self._received += chunk
        target, word = struct.unpack_from("=II", self._received)
        size = word >> 16
        payload, self._received = self._received[8:size], self._received[size:]
        return target, word & 0xFFFF, payload

    def _size(self):
        return struct.unpack_from("=II", self._received)[1] >> 16

    def close(self):
        self._socket.close()


class VirtualPointer:
    """The seat's pointer, moved in pixels of an output `width` × `height` at the layout's
    origin."""

    def __init__(self, runtime_dir, wayland_display, width, height):
        self._extent = (width, height)
        self._wayland = _Connection(pathlib.Path(runtime_dir) / wayland_display)
        try:
            self._wayland.send(DISPLAY_ID, GET_REGISTRY, struct.pack("=I", REGISTRY_ID))
            globals_ = {}
            for target, opcode, payload in self._wayland.roundtrip():
                if target == REGISTRY_ID and opcode == REGISTRY_GLOBAL:
                    name, length = struct.unpack_from("=II", payload)
                    globals_[payload[8:8 + length - 1].decode()] = name
            if MANAGER not in globals_:
                raise RuntimeError(f"the compositor offers no {MANAGER}")
            manager = self._wayland.new_id()
            self._wayland.send(REGISTRY_ID, BIND, struct.pack("=I", globals_[MANAGER]) +
                               _string(MANAGER) + struct.pack("=II", 1, manager))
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
