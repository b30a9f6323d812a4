"""The simulated BlueZ on a private bus of its own, for Python tests that run a client against it.

    bluez = PrivateBluez(config_path)
    env = {**os.environ, "DBUS_SYSTEM_BUS_ADDRESS": bluez.address}
    bluez.control("notify", "C0:FF:EE:00:00:01", "00 48")
    bluez.stop()

Run with Debian's own interpreter (/usr/bin/python3): it needs python3-dbus.
"""

import contextlib
import io
import os
import pathlib
import select
import shutil
import signal
import subprocess
import tempfile

import dbus
import dbus.bus

import simctl

SIMULATOR = pathlib.Path(__file__).resolve().parent / "bluez_sim.py"
DEVICE = "org.bluez.Device1"
PROPERTIES = "org.freedesktop.DBus.Properties"


class PrivateBluez:
    """A private bus and the simulator on it; stop() ends both."""

    def __init__(self, config, adapter="hci0", ready_within=10):
        self.adapter = adapter
        self._home = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-bluez-"))
        self._bus_pid = None
        self._simulator = None
        self._bus = None
        try:
            started = subprocess.run(
                ["dbus-daemon", "--session", f"--address=unix:dir={self._home}", "--fork",
                 "--print-address=1", "--print-pid=1"], capture_output=True, text=True,
                check=True)
            self.address, pid = started.stdout.split()
            self._bus_pid = int(pid)
            self._simulator = subprocess.Popen(
                ["/usr/bin/python3", str(SIMULATOR), "--bus", self.address, "--config",
                 str(config)], stdout=subprocess.PIPE, text=True)
            ready, _, _ = select.select([self._simulator.stdout], [], [], ready_within)
            if not ready or "ready" not in self._simulator.stdout.readline():
                raise RuntimeError("the simulated BlueZ did not start")
            self._bus = dbus.bus.BusConnection(self.address)
        except BaseException:
            self.stop()
            raise

    def control(self, command, *arguments):
        """One simctl command ("drop-link", "notify", ...); raises with simctl's complaint when
        the simulator refuses it."""
        complaint = io.StringIO()
        with contextlib.redirect_stderr(complaint):
            status = simctl.main(["--bus", self.address, command, *map(str, arguments)])
        if status != 0:
            raise RuntimeError(f"simctl {command} {' '.join(map(str, arguments))}: "
                               f"{complaint.getvalue().strip()}")

    def call_counts(self):
        """How often each BlueZ method has been called so far, by method name."""
        counts = self._control().CallCounts(dbus_interface=simctl.CONTROL)
        return {str(member): int(count) for member, count in counts.items()}

    def first_seen(self, address):
        """When the peripheral was first announced (time.monotonic() seconds), or None."""
        try:
            return float(self._control().FirstSeen(address, dbus_interface=simctl.CONTROL))
        except dbus.DBusException:
            return None

    def _control(self):
        return self._bus.get_object(simctl.CONTROL_NAME, simctl.CONTROL_PATH, introspect=False)

    def knows(self, address):
        """Whether the simulated BlueZ lists the peripheral, as it does once discovery saw it."""
        return self._device_property(address, "Address") is not None

    def is_connected(self, address):
        """Whether the simulated BlueZ holds a link to the peripheral (False while unknown)."""
        return bool(self._device_property(address, "Connected"))

    def _device_property(self, address, name):
        path = f"/org/bluez/{self.adapter}/dev_{address.upper().replace(':', '_')}"
        try:
            device = self._bus.get_object("org.bluez", path, introspect=False)
            return device.Get(DEVICE, name, dbus_interface=PROPERTIES)
        except dbus.DBusException:
            return None

    def stop(self):
        if self._bus is not None:
            self._bus.close()
            self._bus = None
        if self._simulator is not None:
            self._simulator.terminate()
            try:
                self._simulator.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._simulator.kill()
                self._simulator.wait()
            self._simulator.stdout.close()
            self._simulator = None
        if self._bus_pid is not None:
            with contextlib.suppress(ProcessLookupError):
                os.kill(self._bus_pid, signal.SIGTERM)
            self._bus_pid = None
        shutil.rmtree(self._home, ignore_errors=True)
