"""The simulated bluetoothd: its configuration, its presence on the bus and its adapters."""

import collections
import json
import time
from dataclasses import dataclass, field

import dbus
import dbus.service

from adapter import Adapter
from crowd import crowd_peripherals
from faults import Faults
from objects import ObjectTree, bluez_error
from peripheral import Peripheral, sensor_from_argument

BLUEZ_NAME = "org.bluez"


@dataclass
class AdapterSpec:
    name: str = "hci0"
    address: str = "00:1A:7D:DA:71:10"
    alias: str = "vantrel-sim"
    powered: bool = True


@dataclass
class Config:
    adapters: list = field(default_factory=lambda: [AdapterSpec()])
    peripherals: list = field(default_factory=list)
    # Seconds a device that is neither seen nor connected stays listed after discovery (BlueZ:
    # TemporaryTimeout, 30 by default); 0 keeps it for good.
    temporary_timeout_s: int = 30


def load_config(path, sensor_arguments):
    config = Config()
    if path:
        with open(path, encoding="utf-8") as file:
            raw = json.load(file)
        if "adapters" in raw:
            config.adapters = [AdapterSpec(**a) for a in raw["adapters"]]
        config.peripherals = [Peripheral.from_dict(p) for p in raw.get("peripherals", [])]
        config.peripherals += crowd_peripherals(raw.get("crowd"))
        config.temporary_timeout_s = raw.get("temporary_timeout_s", config.temporary_timeout_s)
    config.peripherals += [sensor_from_argument(a) for a in sensor_arguments]
    return config


class Simulator:
    def __init__(self, bus, config):
        self.bus = bus
        self.config = config
        self.faults = Faults()
        # Every BlueZ method call received, by method name, for the lifetime of the simulator.
        self.calls = collections.Counter()
        # When each peripheral was first announced (time.monotonic(), which every process on
        # the machine reads alike), by address.
        self.first_seen = {}
        self.tree = None
        self.adapters = {}
        self.bus_name = None
        bus.add_signal_receiver(self._name_owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus", "org.freedesktop.DBus",
                                "/org/freedesktop/DBus")

    def answering(self, member):
        """Called first by every BlueZ method: counts the call, then fails it if a test asked."""
        self.calls[member] += 1
        self.faults.check(member)

    def announced(self, address):
        self.first_seen.setdefault(address, time.monotonic())

    def on_bus(self):
        return self.bus_name is not None

    def join_bus(self):
        """Takes org.bluez first, then announces the adapters, as bluetoothd does at start."""
        if self.on_bus():
            return
        self.tree = ObjectTree(self)
        self.bus_name = dbus.service.BusName(BLUEZ_NAME, self.bus, do_not_queue=True)
        for spec in self.config.adapters:
            self.add_adapter(spec)

    def leave_bus(self):
        """bluetoothd going away: its objects vanish with it, without InterfacesRemoved."""
        if not self.on_bus():
            return
        for adapter in self.adapters.values():
            adapter.shut_down()
        self.adapters.clear()
        self.tree.withdraw_all()
        self.tree = None
        self.bus_name = None  # dropping the BusName releases org.bluez
        self.faults.clear()

    def add_adapter(self, spec):
        if spec.name in self.adapters:
            raise bluez_error("com.vantrel.Simulator.Error.Exists", f"{spec.name} exists")
        adapter = Adapter(self, spec)
        self.adapters[spec.name] = adapter
        self.tree.add(adapter)

    def remove_adapter(self, name):
        adapter = self.adapter(name)
        adapter.shut_down()
        del self.adapters[name]
        self.tree.remove(adapter)

    def adapter(self, name):
        if name not in self.adapters:
            raise bluez_error("com.vantrel.Simulator.Error.NotFound", f"no adapter {name}")
        return self.adapters[name]

    def devices(self, address):
        """The objects of one peripheral, one per adapter that has seen it."""
        found = [a.devices[address.upper()] for a in self.adapters.values()
                 if address.upper() in a.devices]
        if not found:
            raise bluez_error("com.vantrel.Simulator.Error.NotFound",
                              f"no device {address} is listed")
        return found

    def _name_owner_changed(self, name, old_owner, new_owner):
        if name.startswith(":") and not new_owner:
            for adapter in self.adapters.values():
                adapter.client_left(name)
