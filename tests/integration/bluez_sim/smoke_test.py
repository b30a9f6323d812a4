#!/usr/bin/python3
"""The simulated BlueZ speaks BlueZ's D-Bus API: types, discovery, GATT, notifications, control."""

import json
import os
import pathlib
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import dbus
import dbus.bus
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

HERE = pathlib.Path(__file__).resolve().parent
SIMULATOR = HERE.parents[2] / "tools" / "bluez_sim" / "bluez_sim.py"
SIMCTL = HERE.parents[2] / "tools" / "bluez_sim" / "simctl.py"
CONFIG = HERE / "sensors.json"

ADAPTER = "org.bluez.Adapter1"
DEVICE = "org.bluez.Device1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"
PROPERTIES = "org.freedesktop.DBus.Properties"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"
HEART_RATE_SERVICE = "0000180d-0000-1000-8000-00805f9b34fb"
STRAP = "/org/bluez/hci0/dev_C0_00_00_00_00_01"
NAMELESS = "/org/bluez/hci0/dev_C0_00_00_00_00_02"
INDICATING = "/org/bluez/hci0/dev_C0_00_00_00_00_03"
LAMP = "/org/bluez/hci0/dev_C0_00_00_00_00_04"
BEACON = "/org/bluez/hci0/dev_0A_00_00_00_00_01"


def uuid16(short):
    return f"0000{short:04x}-0000-1000-8000-00805f9b34fb"


class SimulatedBluezTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        DBusGMainLoop(set_as_default=True)
        cls.bus_dir = tempfile.mkdtemp(prefix="bluez-sim-bus-")
        out = subprocess.check_output(
            ["dbus-daemon", "--session", f"--address=unix:dir={cls.bus_dir}", "--fork",
             "--print-address=1", "--print-pid=1"], text=True).split()
        cls.address, cls.bus_pid = out[0], int(out[1])

    @classmethod
    def tearDownClass(cls):
        os.kill(cls.bus_pid, signal.SIGTERM)
        shutil.rmtree(cls.bus_dir, ignore_errors=True)

    def setUp(self):
        self.sim = subprocess.Popen(
            ["/usr/bin/python3", str(SIMULATOR), "--bus", self.address, "--config", str(CONFIG)],
            stdout=subprocess.PIPE, text=True)
        ready, _, _ = select.select([self.sim.stdout], [], [], 10)
        self.assertTrue(ready and "ready" in self.sim.stdout.readline(), "simulator did not start")
        self.bus = dbus.bus.BusConnection(self.address)
        self.signals = []
        self.bus.add_signal_receiver(self._record, bus_name="org.bluez", path_keyword="path",
                                     member_keyword="member")

    def tearDown(self):
        self.bus.close()
        self.sim.terminate()
        self.sim.wait(10)
        self.sim.stdout.close()

    def _record(self, *args, path, member):
        self.signals.append((member, path, args))

    def wait_until(self, predicate, what, seconds=5):
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            if predicate():
                return
            time.sleep(0.005)
        self.fail(f"timed out waiting for {what}")

    def call(self, path, interface, method, *args):
        return getattr(self.bus.get_object("org.bluez", path), method)(*args, dbus_interface=interface)

    def control(self, *arguments):
        """Runs a simctl command; gives what it prints."""
        return subprocess.run(["/usr/bin/python3", str(SIMCTL), "--bus", self.address, *arguments],
                              check=True, capture_output=True, text=True).stdout

    def added(self, path):
        return [args[1] for member, p, args in self.signals
                if member == "InterfacesAdded" and args[0] == path]

    def changes(self, path, name):
        return [args[1][name] for member, p, args in self.signals
                if member == "PropertiesChanged" and p == path and name in args[1]]

    def discover(self, *paths):
        self.call("/org/bluez/hci0", ADAPTER, "SetDiscoveryFilter",
                  dbus.Dictionary({"Transport": "le"}, signature="sv"))
        self.call("/org/bluez/hci0", ADAPTER, "StartDiscovery")
        self.wait_until(lambda: all(self.added(p) for p in paths), "devices to appear")

    def connect(self, path):
        self.call(path, DEVICE, "Connect")
        self.wait_until(lambda: True in self.changes(path, "ServicesResolved"), "services resolved")

    def characteristic(self, device_path, uuid):
        objects = self.call("/", OBJECT_MANAGER, "GetManagedObjects")
        return next(path for path, interfaces in objects.items()
                    if path.startswith(device_path + "/")
                    and interfaces.get(CHARACTERISTIC, {}).get("UUID") == uuid)

    def test_devices_appear_only_while_discovery_runs_with_bluez_property_types(self):
        objects = self.call("/", OBJECT_MANAGER, "GetManagedObjects")
        self.assertEqual(sorted(objects), ["/org/bluez/hci0"])
        self.assertEqual(objects["/org/bluez/hci0"][ADAPTER]["Address"], "00:1A:7D:DA:71:10")

        self.discover(STRAP, NAMELESS, INDICATING, LAMP)
        self.assertIn(True, self.changes("/org/bluez/hci0", "Discovering"))

        strap = self.added(STRAP)[0][DEVICE]
        self.assertEqual(strap["Address"], "C0:00:00:00:00:01")
        self.assertEqual(strap["Name"], "Chest Strap")
        self.assertEqual(strap["Alias"], "Chest Strap")
        self.assertIsInstance(strap["RSSI"], dbus.Int16)
        self.assertIn(HEART_RATE_SERVICE, strap["UUIDs"])
        self.assertFalse(strap["Connected"])

        nameless = self.added(NAMELESS)[0][DEVICE]
        self.assertNotIn("Name", nameless)
        self.assertEqual(nameless["Alias"], "C0-00-00-00-00-02")
        self.assertNotIn(HEART_RATE_SERVICE, nameless.get("UUIDs", []))
        self.assertEqual(nameless["ServiceData"].signature, "sv")
        self.assertEqual(nameless["ServiceData"][HEART_RATE_SERVICE].signature, "y")

        lamp = self.added(LAMP)[0][DEVICE]
        self.assertEqual(lamp["ManufacturerData"].signature, "qv")
        self.assertEqual(bytes(lamp["ManufacturerData"][0x004C]), b"\x02\x15")
        self.assertEqual(list(lamp["UUIDs"]), [uuid16(0x1812)])

        self.wait_until(lambda: len(self.changes(STRAP, "RSSI")) >= 1, "signal strength to move")

        self.call("/org/bluez/hci0", ADAPTER, "StopDiscovery")
        self.wait_until(lambda: False in self.changes("/org/bluez/hci0", "Discovering"),
                        "discovery to stop")
        with self.assertRaises(dbus.DBusException) as stopped_twice:
            self.call("/org/bluez/hci0", ADAPTER, "StopDiscovery")
        self.assertEqual(stopped_twice.exception.get_dbus_name(), "org.bluez.Error.Failed")
        self.assertEqual(stopped_twice.exception.get_dbus_message(), "No discovery started")

    def test_start_notify_delivers_measurements_and_reads_return_the_peripheral_values(self):
        self.discover(STRAP, NAMELESS)
        self.connect(STRAP)
        self.assertIn(True, self.changes(STRAP, "Connected"))

        measurement = self.characteristic(STRAP, uuid16(0x2A37))
        flags = self.call(measurement, PROPERTIES, "Get", CHARACTERISTIC, "Flags")
        self.assertEqual(list(flags), ["notify"])
        self.call(measurement, CHARACTERISTIC, "StartNotify")
        self.wait_until(lambda: len(self.changes(measurement, "Value")) >= 3, "three values")
        self.assertEqual([bytes(v) for v in self.changes(measurement, "Value")[:3]],
                         [b"\x00\x48"] * 3)
        with self.assertRaises(dbus.DBusException) as twice:
            self.call(measurement, CHARACTERISTIC, "StartNotify")
        self.assertEqual(twice.exception.get_dbus_message(), "Already notifying")

        battery = self.characteristic(STRAP, uuid16(0x2A19))
        self.assertEqual(bytes(self.call(battery, CHARACTERISTIC, "ReadValue", {})), b"\x56")
        manufacturer = self.characteristic(STRAP, uuid16(0x2A29))
        self.assertEqual(bytes(self.call(manufacturer, CHARACTERISTIC, "ReadValue", {})),
                         b"Acme\x00")
        model = self.characteristic(STRAP, uuid16(0x2A24))
        self.assertEqual(bytes(self.call(model, CHARACTERISTIC, "ReadValue", {})), b"\xc3\x28")

        self.connect(NAMELESS)
        wide = self.characteristic(NAMELESS, uuid16(0x2A37))
        self.call(wide, CHARACTERISTIC, "StartNotify")
        self.wait_until(lambda: self.changes(wide, "Value"), "a 16-bit value")
        self.assertEqual(bytes(self.changes(wide, "Value")[0]), b"\x01\x2c\x01")

    def test_an_indicate_only_measurement_has_no_notify_flag(self):
        self.discover(INDICATING)
        self.connect(INDICATING)
        measurement = self.characteristic(INDICATING, uuid16(0x2A37))
        flags = self.call(measurement, PROPERTIES, "Get", CHARACTERISTIC, "Flags")
        self.assertEqual(list(flags), ["indicate"])

    def test_control_interface_drops_links_fails_calls_and_leaves_the_bus(self):
        self.discover(STRAP)
        self.control("fail-next", "Connect", "org.bluez.Error.Failed", "Software caused abort")
        with self.assertRaises(dbus.DBusException) as failed:
            self.call(STRAP, DEVICE, "Connect")
        self.assertEqual(failed.exception.get_dbus_name(), "org.bluez.Error.Failed")
        self.assertEqual(failed.exception.get_dbus_message(), "Software caused abort")

        self.connect(STRAP)
        measurement = self.characteristic(STRAP, uuid16(0x2A37))
        self.call(measurement, CHARACTERISTIC, "StartNotify")
        self.control("notify", "C0:00:00:00:00:01", "01ff")
        self.wait_until(lambda: b"\x01\xff" in [bytes(v) for v in self.changes(measurement, "Value")],
                        "the given bytes")
        self.control("end-notifications", "C0:00:00:00:00:01")
        self.wait_until(lambda: False in self.changes(measurement, "Notifying"), "notify to end")

        self.control("drop-link", "C0:00:00:00:00:01")
        self.wait_until(lambda: False in self.changes(STRAP, "Connected"), "the link to drop")
        removed = [args[0] for member, _, args in self.signals if member == "InterfacesRemoved"]
        self.assertIn(measurement, removed)

        self.control("leave-bus")
        self.assertFalse(self.bus.name_has_owner("org.bluez"))
        self.control("return-to-bus")
        objects = self.call("/", OBJECT_MANAGER, "GetManagedObjects")
        self.assertEqual(sorted(objects), ["/org/bluez/hci0"])

    def test_a_crowd_moves_its_signal_every_second_and_every_call_is_counted(self):
        self.discover(BEACON, "/org/bluez/hci0/dev_0A_00_00_00_00_02")
        beacon = self.added(BEACON)[0][DEVICE]
        self.assertEqual(beacon["Name"], "Beacon 1")
        self.assertNotIn(HEART_RATE_SERVICE, beacon.get("UUIDs", []))
        self.assertEqual(bytes(beacon["ManufacturerData"][0xFFFF]), b"\x00\x01")

        self.wait_until(lambda: len(self.changes(BEACON, "RSSI")) >= 2, "two moves", seconds=5)
        readings = [beacon["RSSI"], *self.changes(BEACON, "RSSI")[:2]]
        self.assertTrue(all(-89 <= r <= -81 for r in readings), readings)
        self.assertTrue(readings[0] != readings[1] != readings[2], readings)

        self.control("set-rssi", "0A:00:00:00:00:01", "-33")
        self.wait_until(lambda: -33 in self.changes(BEACON, "RSSI"), "the signal set")
        self.call(BEACON, PROPERTIES, "GetAll", DEVICE)
        counts = json.loads(self.control("call-counts"))
        self.assertEqual(counts, {"SetDiscoveryFilter": 1, "StartDiscovery": 1, "GetAll": 1})
        first_seen = float(self.control("first-seen", "0a:00:00:00:00:01"))
        self.assertLess(first_seen, time.monotonic())

    def test_a_powered_off_or_removed_adapter_ends_discovery_and_links(self):
        self.discover(STRAP)
        self.connect(STRAP)
        self.control("power", "hci0", "off")
        self.wait_until(lambda: False in self.changes(STRAP, "Connected"), "the link to drop")
        with self.assertRaises(dbus.DBusException) as not_ready:
            self.call("/org/bluez/hci0", ADAPTER, "StartDiscovery")
        self.assertEqual(not_ready.exception.get_dbus_name(), "org.bluez.Error.NotReady")

        self.control("add-adapter", "hci1", "00:1A:7D:DA:71:11")
        self.control("remove-adapter", "hci0")
        objects = self.call("/", OBJECT_MANAGER, "GetManagedObjects")
        self.assertEqual(sorted(objects), ["/org/bluez/hci1"])


if __name__ == "__main__":
    unittest.main()
