"""com.vantrel.Simulator1: how a test makes the simulated BlueZ misbehave.

It lives on the same connection under its own name, so it stays reachable while the simulated
bluetoothd is off the bus.
"""

import dbus
import dbus.service
from gi.repository import GLib

from objects import bluez_error
from peripheral import HEART_RATE_MEASUREMENT, full_uuid
from simulator import AdapterSpec

CONTROL_NAME = "com.vantrel.Simulator"
CONTROL_PATH = "/com/vantrel/Simulator"
CONTROL = "com.vantrel.Simulator1"


class Control(dbus.service.Object):
    def __init__(self, sim):
        super().__init__(sim.bus, CONTROL_PATH)
        self.sim = sim
        self.return_timer = None

    def _characteristics(self, address, uuid):
        uuid = full_uuid(uuid) if uuid else HEART_RATE_MEASUREMENT
        return [device.characteristic(uuid) for device in self.sim.devices(address)]

    @dbus.service.method(CONTROL, in_signature="s")
    def DropLink(self, address):
        """The peripheral goes out of range: the link drops without anyone asking."""
        for device in self.sim.devices(address):
            device.drop_link()

    @dbus.service.method(CONTROL, in_signature="s")
    def EndNotifications(self, address):
        """The peripheral stops its notification sessions; the link stays up."""
        for device in self.sim.devices(address):
            for chrc in device.characteristics():
                if chrc.notifying():
                    chrc.end_notifications()

    @dbus.service.method(CONTROL, in_signature="sss")
    def FailNext(self, member, error_name, message):
        """The next call of `member` (e.g. "Connect", "GetManagedObjects") fails with this error."""
        self.sim.faults.fail_next(member, error_name, message)

    @dbus.service.method(CONTROL, in_signature="su")
    def SetConnectDelay(self, address, delay_ms):
        for device in self.sim.devices(address):
            device.connect_delay_ms = delay_ms

    @dbus.service.method(CONTROL, in_signature="says")
    def Notify(self, address, value, uuid):
        """Sends these bytes as one notification ("" names Heart Rate Measurement)."""
        for chrc in self._characteristics(address, uuid):
            chrc.notify(bytes(value))

    @dbus.service.method(CONTROL, in_signature="says")
    def SetValue(self, address, value, uuid):
        """What the next reads of a resolved characteristic return."""
        for chrc in self._characteristics(address, uuid):
            chrc.value = bytes(value)

    @dbus.service.method(CONTROL, in_signature="su")
    def SetNotifyInterval(self, address, interval_ms):
        for chrc in self._characteristics(address, ""):
            chrc.set_rate(interval_ms)

    @dbus.service.method(CONTROL, in_signature="sn")
    def SetRssi(self, address, rssi):
        """The peripheral's signal is this strong from now on (its jitter still applies)."""
        for device in self.sim.devices(address):
            device.peripheral.rssi = int(rssi)
            device.seen(int(rssi))

    @dbus.service.method(CONTROL, out_signature="a{su}")
    def CallCounts(self):
        """How often each BlueZ method has been called so far, by method name."""
        return dbus.Dictionary({member: dbus.UInt32(count)
                                for member, count in self.sim.calls.items()}, signature="su")

    @dbus.service.method(CONTROL, in_signature="s", out_signature="d")
    def FirstSeen(self, address):
        """When the peripheral was first announced, in time.monotonic() seconds."""
        if address.upper() not in self.sim.first_seen:
            raise bluez_error("com.vantrel.Simulator.Error.NotFound",
                              f"{address} has not been announced")
        return self.sim.first_seen[address.upper()]

    @dbus.service.method(CONTROL, in_signature="s")
    def RemoveDevice(self, address):
        """The device vanishes from BlueZ's list, as after its temporary timeout."""
        for device in self.sim.devices(address):
            device.adapter.remove_device(device)

    @dbus.service.method(CONTROL, in_signature="ss")
    def AddAdapter(self, name, address):
        self.sim.add_adapter(AdapterSpec(name=name, address=address.upper()))

    @dbus.service.method(CONTROL, in_signature="s")
    def RemoveAdapter(self, name):
        self.sim.remove_adapter(name)

    @dbus.service.method(CONTROL, in_signature="sb")
    def SetPowered(self, name, powered):
        self.sim.adapter(name).set_powered(bool(powered))

    @dbus.service.method(CONTROL, in_signature="sb")
    def SetBlocked(self, name, blocked):
        """The system's switch (rfkill) holds the adapter's radio off, or lets it go."""
        self.sim.adapter(name).set_blocked(bool(blocked))

    @dbus.service.method(CONTROL, in_signature="u")
    def LeaveBus(self, return_after_ms):
        """bluetoothd stops; with a non-zero delay it comes back fresh after that long."""
        self.sim.leave_bus()
        if return_after_ms:
            self.return_timer = GLib.timeout_add(return_after_ms, self._return)

    @dbus.service.method(CONTROL)
    def ReturnToBus(self):
        self._return()

    def _return(self):
        if self.return_timer is not None:
            GLib.source_remove(self.return_timer)
            self.return_timer = None
        self.sim.join_bus()
        return False
