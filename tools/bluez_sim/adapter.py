"""Adapter1: discovery sessions per client, devices that appear while discovery runs."""

import random

import dbus
import dbus.service
from gi.repository import GLib

from device import Device
from objects import PropertyObject, bluez_error, string_array

ADAPTER = "org.bluez.Adapter1"
FILTER_KEYS = {"UUIDs", "RSSI", "Pathloss", "Transport", "DuplicateData", "Discoverable",
               "Pattern"}
RSSI_INTERVAL_MS = 1000


class Adapter(PropertyObject):
    def __init__(self, sim, spec):
        super().__init__(sim, f"/org/bluez/{spec.name}")
        self.discovering_clients = set()
        self.filters = {}            # client -> its discovery filter, kept until it leaves
        self.devices = {}            # address -> Device
        self.timers = {}             # address -> pending appearance or removal
        self.rssi_timer = None
        self.blocked = False         # held off by the system's switch (rfkill)
        self.random = random.Random(spec.address)
        self.properties(ADAPTER).update({
            "Address": dbus.String(spec.address),
            "AddressType": dbus.String("public"),
            "Name": dbus.String(spec.alias),
            "Alias": dbus.String(spec.alias),
            "Class": dbus.UInt32(0),
            "Powered": dbus.Boolean(spec.powered),
            "PowerState": dbus.String("on" if spec.powered else "off"),
            "Discoverable": dbus.Boolean(False),
            "DiscoverableTimeout": dbus.UInt32(180),
            "Pairable": dbus.Boolean(False),
            "PairableTimeout": dbus.UInt32(0),
            "Discovering": dbus.Boolean(False),
            "UUIDs": string_array([]),
            "Roles": string_array(["central", "peripheral"]),
        })

    def powered(self):
        return bool(self.properties(ADAPTER)["Powered"])

    def set_powered(self, on):
        if not on:
            self.discovering_clients.clear()
            self._stop_scanning()
            for device in list(self.devices.values()):
                device.drop_link()
        self.set_property(ADAPTER, "Powered", dbus.Boolean(on))
        self.set_property(ADAPTER, "PowerState", dbus.String("on" if on else "off"))

    def set_blocked(self, blocked):
        """The system's switch (rfkill): blocking powers the radio off and refuses to power it
        on; releasing it leaves the radio off, as the kernel does."""
        self.blocked = blocked
        if blocked:
            self.set_powered(False)
        self.set_property(ADAPTER, "PowerState", dbus.String("off-blocked" if blocked else "off"))

    def write_property(self, interface, name, value):
        if name == "Powered":
            if self.blocked and bool(value):
                raise bluez_error("org.bluez.Error.Blocked", "Blocked through rfkill")
            self.set_powered(bool(value))
        elif name in ("Alias", "Discoverable", "Pairable"):
            self.set_property(interface, name, value)
        else:
            super().write_property(interface, name, value)

    def client_left(self, sender):
        self.filters.pop(sender, None)
        for device in self.devices.values():
            device.client_left(sender)
        if sender in self.discovering_clients:
            self.discovering_clients.discard(sender)
            if not self.discovering_clients:
                self._stop_scanning()

    def shut_down(self):
        """Stops every timer; the objects themselves are withdrawn by the caller."""
        for device in self.devices.values():
            device.drop_link()
        for timer in self.timers.values():
            GLib.source_remove(timer)
        self.timers.clear()
        if self.rssi_timer is not None:
            GLib.source_remove(self.rssi_timer)
            self.rssi_timer = None

    def remove_device(self, device):
        device.drop_link()
        self._cancel_timer(device.peripheral.address)
        self.devices.pop(device.peripheral.address, None)
        self.sim.tree.remove(device)

    def device_disconnected(self, device):
        if not self.discovering_clients:
            self._expire_later(device)

    # Discovery: what a client sees depends on the union of the filters of all discovering
    # clients, as in BlueZ.

    def _wanted(self, peripheral):
        if not self.discovering_clients:
            return False
        return any(self._matches(self.filters.get(c, {}), peripheral)
                   for c in self.discovering_clients)

    @staticmethod
    def _matches(discovery_filter, peripheral):
        if discovery_filter.get("Transport") == "bredr":
            return False
        uuids = discovery_filter.get("UUIDs", [])
        advertised = set(peripheral.advertised_uuids()) | set(peripheral.advertised_service_data())
        if uuids and not advertised.intersection(str(u).lower() for u in uuids):
            return False
        return peripheral.rssi >= int(discovery_filter.get("RSSI", -127))

    def _start_scanning(self):
        self.set_property(ADAPTER, "Discovering", dbus.Boolean(True))
        self._schedule_appearances()
        if self.rssi_timer is None:
            self.rssi_timer = GLib.timeout_add(RSSI_INTERVAL_MS, self._move_rssi)

    def _schedule_appearances(self):
        for peripheral in self.sim.config.peripherals:
            self._cancel_timer(peripheral.address)
            self.timers[peripheral.address] = GLib.timeout_add(
                peripheral.appear_after_ms, self._appear, peripheral)

    def _appear(self, peripheral):
        self.timers.pop(peripheral.address, None)
        if not self._wanted(peripheral):
            return False
        device = self.devices.get(peripheral.address)
        if device is None:
            device = Device(self.sim, self, peripheral)
            device.seen(self._signal_of(peripheral))
            self.devices[peripheral.address] = device
            self.sim.tree.add(device)
            self.sim.announced(peripheral.address)
        else:
            device.seen(self._signal_of(device.peripheral, device.rssi()))
        return False

    def _signal_of(self, peripheral, last=None):
        """A reading within the jitter around the peripheral's signal; with any jitter, never
        the last reading again, so that each second's advertisement changes RSSI."""
        jitter = peripheral.rssi_jitter
        readings = [peripheral.rssi + step for step in range(-jitter, jitter + 1)
                    if peripheral.rssi + step != last]
        return self.random.choice(readings) if readings else peripheral.rssi

    def _move_rssi(self):
        for device in self.devices.values():
            if self._wanted(device.peripheral):
                device.seen(self._signal_of(device.peripheral, device.rssi()))
        return True

    def _stop_scanning(self):
        for address in list(self.timers):
            self._cancel_timer(address)
        if self.rssi_timer is not None:
            GLib.source_remove(self.rssi_timer)
            self.rssi_timer = None
        self.set_property(ADAPTER, "Discovering", dbus.Boolean(False))
        # BlueZ forgets the signal strength of what it found, drops what cannot be connected
        # and lets the rest expire unless it is seen again or connected.
        for device in list(self.devices.values()):
            device.drop_property("org.bluez.Device1", "RSSI")
            if not device.peripheral.connectable:
                self.remove_device(device)
            elif not device.connected:
                self._expire_later(device)

    def _expire_later(self, device):
        timeout = self.sim.config.temporary_timeout_s
        if timeout <= 0:
            return
        address = device.peripheral.address
        self._cancel_timer(address)
        self.timers[address] = GLib.timeout_add_seconds(timeout, self._expire, device)

    def _expire(self, device):
        self.timers.pop(device.peripheral.address, None)
        if not device.connected:
            self.remove_device(device)
        return False

    def _cancel_timer(self, address):
        timer = self.timers.pop(address, None)
        if timer is not None:
            GLib.source_remove(timer)

    @dbus.service.method(ADAPTER, sender_keyword="sender")
    def StartDiscovery(self, sender):
        self.sim.answering("StartDiscovery")
        if not self.powered():
            raise bluez_error("org.bluez.Error.NotReady", "Resource Not Ready")
        if sender in self.discovering_clients:
            raise bluez_error("org.bluez.Error.InProgress", "Operation already in progress")
        self.discovering_clients.add(sender)
        if len(self.discovering_clients) == 1:
            self._start_scanning()
        else:
            self._schedule_appearances()

    @dbus.service.method(ADAPTER, sender_keyword="sender")
    def StopDiscovery(self, sender):
        self.sim.answering("StopDiscovery")
        if not self.powered():
            raise bluez_error("org.bluez.Error.NotReady", "Resource Not Ready")
        if sender not in self.discovering_clients:
            raise bluez_error("org.bluez.Error.Failed", "No discovery started")
        self.discovering_clients.discard(sender)
        if not self.discovering_clients:
            self._stop_scanning()

    @dbus.service.method(ADAPTER, in_signature="a{sv}", sender_keyword="sender")
    def SetDiscoveryFilter(self, discovery_filter, sender):
        self.sim.answering("SetDiscoveryFilter")
        unknown = set(discovery_filter) - FILTER_KEYS
        transport = discovery_filter.get("Transport", "auto")
        if unknown or transport not in ("auto", "bredr", "le"):
            raise bluez_error("org.bluez.Error.InvalidArguments", "Invalid arguments in method call")
        self.filters[sender] = dict(discovery_filter)

    @dbus.service.method(ADAPTER, in_signature="o")
    def RemoveDevice(self, path):
        self.sim.answering("RemoveDevice")
        for device in self.devices.values():
            if device.path == path:
                self.remove_device(device)
                return
        raise bluez_error("org.bluez.Error.DoesNotExist", "Does Not Exist")

    @dbus.service.method(ADAPTER, out_signature="as")
    def GetDiscoveryFilters(self):
        self.sim.answering("GetDiscoveryFilters")
        return string_array(sorted(FILTER_KEYS))
