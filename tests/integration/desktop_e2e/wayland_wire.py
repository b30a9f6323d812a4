"""The Wayland wire protocol, as much as a test's input client needs: one socket to the
compositor, requests written by hand, the registry's globals read, an interface bound. Debian
ships no client for the compositors' input protocols, so the pointers speak it themselves."""

import pathlib
import socket
import struct
import time

DISPLAY_ID, REGISTRY_ID = 1, 2
# Requests and events of wl_display, wl_registry and wl_callback, by their opcodes.
SYNC, GET_REGISTRY, BIND = 0, 1, 0
DISPLAY_ERROR, REGISTRY_GLOBAL, CALLBACK_DONE = 0, 0, 0
LEFT_BUTTON = 0x110  # BTN_LEFT of the kernel's input codes


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


def fixed(value):
    """A wl_fixed_t: 24.8 signed fixed point."""
    return struct.pack("=i", round(value * 256))


class Connection:
    def __init__(self, runtime_dir, wayland_display):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(str(pathlib.Path(runtime_dir) / wayland_display))
        self._next_id = REGISTRY_ID + 1
        self._received = b""

    def new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def send(self, target, opcode, payload=b""):
        size = 8 + len(payload)
        self._socket.sendall(struct.pack("=II", target, size << 16 | opcode) + payload)

    def bind(self, interface, version):
        """A new object for the compositor's global of that interface; refuses when there is
        none."""
        self.send(DISPLAY_ID, GET_REGISTRY, struct.pack("=I", REGISTRY_ID))
        globals_ = {}
        for target, opcode, payload in self.roundtrip():
            if target == REGISTRY_ID and opcode == REGISTRY_GLOBAL:
                name, length = struct.unpack_from("=II", payload)
                globals_[payload[8:8 + length - 1].decode()] = name
        if interface not in globals_:
            raise RuntimeError(f"the compositor offers no {interface}")
        bound = self.new_id()
        self.send(REGISTRY_ID, BIND, struct.pack("=I", globals_[interface]) + string(interface) +
                  struct.pack("=II", version, bound))
        return bound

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


class Pointer:
    """A pointer moved and pressed through a compositor's input protocol, in pixels of its
    layout. A protocol's client sets itself up on `self._wayland` in `_set_up`, and says how it
    moves (`_motion`) and presses (`_button`)."""

    def __init__(self, runtime_dir, wayland_display):
        self._wayland = Connection(runtime_dir, wayland_display)
        try:
            self._set_up()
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
            self._motion(self.x, self.y)
            self._wayland.roundtrip()
            time.sleep(0.02)

    def press(self):
        self._button(True)
        self._wayland.roundtrip()

    def release(self):
        self._button(False)
        self._wayland.roundtrip()

    def close(self):
        self._tear_down()
        self._wayland.close()

    def _tear_down(self):
        pass
