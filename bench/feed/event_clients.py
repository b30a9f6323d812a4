"""Event-stream clients of the live feed as many browser sources and dashboards would be: raw
sockets read on one selector thread, counting the events each got and stamping when samples
arrive, by their rate, with the wall clock (time.time(), in milliseconds)."""

import json
import pathlib
import selectors
import socket
import threading
import time


class EventClients:
    """`count` event-stream clients of `GET /events` on a loopback port, read on one thread; the
    first `stamped` of them stamp each sample's arrival by its value, in `arrivals`. A read is
    stamped when the selector wakes, before the thread's own work on the others' data."""

    def __init__(self, port, count, stamped=1):
        self.selector = selectors.DefaultSelector()
        self.events = [0] * count
        self.ended = [False] * count
        self.arrivals = {}
        self.buffers = [b""] * count
        self.stamped = stamped
        for index in range(count):
            client = socket.create_connection(("127.0.0.1", port))
            client.sendall(f"GET /events HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
            client.setblocking(False)
            self.selector.register(client, selectors.EVENT_READ, index)
        self.running = True
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while self.running:
            ready = self.selector.select(timeout=0.2)
            now = time.time() * 1000
            for key, _ in ready:
                self._take(key, now)

    def _take(self, key, now):
        index = key.data
        try:
            data = key.fileobj.recv(65536)
        except BlockingIOError:
            return
        except ConnectionError:
            # A server that resets the connection has cut the client off as surely as one that
            # closes it.
            data = b""
        if not data:
            self.ended[index] = True
            self.selector.unregister(key.fileobj)
            return
        lines = (self.buffers[index] + data).split(b"\n")
        self.buffers[index] = lines.pop()
        for line in lines:
            if not line.startswith(b"data: {"):
                continue
            self.events[index] += 1
            if index < self.stamped:
                message = json.loads(line[6:])
                if message.get("type") == "sample":
                    self.arrivals.setdefault(message["bpm"], []).append(now)

    def close(self):
        self.running = False
        self.thread.join(timeout=5)
        for key in list(self.selector.get_map().values()):
            key.fileobj.close()


def resident_kb(pid):
    """The process's resident memory now, in kB."""
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0
