"""When each heart-rate value reaches a listener outside the application, stamped on arrival
with the wall clock (time.time(), as the feed's clients stamp theirs):

- BusSignals: the sensor's notification as BlueZ's signal on the system bus, read by
  dbus-monitor beside the application: the moment the application could first see it;
- OscArrivals: the rate's OSC message, read by liblo's oscdump.

Each keeps, per value, the stamps of its arrivals in order; forget(value) clears them before the
value is sent again."""

import re
import subprocess
import threading
import time

MEASUREMENT_SIGNAL = ("type='signal',interface='org.freedesktop.DBus.Properties',"
                      "member='PropertiesChanged'")


class _StampedLines:
    """A program whose output lines are read on a thread of their own, each with its arrival
    time, and handed to `_line`."""

    def __init__(self, command):
        self.arrivals = {}
        self._lock = threading.Lock()
        self._process = subprocess.Popen(command, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        for line in self._process.stdout:
            self._line(line, time.time() * 1000)

    def _arrived(self, value, stamp_ms):
        with self._lock:
            self.arrivals.setdefault(value, []).append(stamp_ms)

    def first(self, value):
        with self._lock:
            stamps = self.arrivals.get(value)
            return stamps[0] if stamps else None

    def forget(self, value):
        with self._lock:
            self.arrivals.pop(value, None)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        self._process.terminate()
        self._process.wait(timeout=10)
        self._thread.join(timeout=5)


class BusSignals(_StampedLines):
    """Heart Rate Measurement values (flags 0x00, then the rate in one byte) as the bus carries
    them; dbus-monitor's own time stamp says when it got each signal."""

    def __init__(self, bus_address):
        super().__init__(["dbus-monitor", "--address", bus_address, MEASUREMENT_SIGNAL])
        self._signal_ms = None
        self._in_bytes = False

    def _line(self, line, _):
        told = re.match(r"signal time=(\d+\.\d+) ", line)
        if told:
            self._signal_ms, self._in_bytes = float(told.group(1)) * 1000, False
        elif "array of bytes [" in line:
            self._in_bytes = True
        elif self._in_bytes and self._signal_ms is not None:
            self._in_bytes = False
            data = line.split()
            if len(data) == 2 and data[0] == "00":
                self._arrived(int(data[1], 16), self._signal_ms)


class OscArrivals(_StampedLines):
    """The values of one integer OSC parameter as they arrive on a UDP port."""

    def __init__(self, port, address):
        super().__init__(["oscdump", "-L", str(port)])
        self._address = address

    def _line(self, line, stamp_ms):
        parts = line.split()
        if len(parts) >= 4 and parts[1] == self._address and parts[2] == "i":
            self._arrived(int(parts[3]), stamp_ms)
