"""GattService1 and GattCharacteristic1 of a connected virtual peripheral."""

import dbus
import dbus.service
from gi.repository import GLib

from objects import PropertyObject, bluez_error, byte_array, string_array

SERVICE = "org.bluez.GattService1"
CHARACTERISTIC = "org.bluez.GattCharacteristic1"


class GattService(PropertyObject):
    def __init__(self, sim, device, spec, handle):
        super().__init__(sim, f"{device.path}/service{handle:04x}")
        self.properties(SERVICE).update({
            "UUID": dbus.String(spec.uuid),
            "Device": dbus.ObjectPath(device.path),
            "Primary": dbus.Boolean(True),
            "Includes": dbus.Array([], signature="o"),
            "Handle": dbus.UInt16(handle),
        })


class GattCharacteristic(PropertyObject):
    """A remote characteristic. `value` is what the peripheral holds; the Value property is
    BlueZ's cache and exists only once a read or a notification has filled it."""

    def __init__(self, sim, device, service, spec, handle):
        super().__init__(sim, f"{service.path}/char{handle:04x}")
        self.device = device
        self.uuid = spec.uuid
        self.flags = spec.flags
        self.value = spec.value
        self.stream = spec.stream
        self.notify_clients = set()
        self.timer = None
        props = self.properties(CHARACTERISTIC)
        props.update({
            "UUID": dbus.String(spec.uuid),
            "Service": dbus.ObjectPath(service.path),
            "Flags": string_array(spec.flags),
            "Handle": dbus.UInt16(handle),
            "MTU": dbus.UInt16(247),
        })
        if self.can_notify():
            props["Notifying"] = dbus.Boolean(False)
            props["NotifyAcquired"] = dbus.Boolean(False)

    def can_notify(self):
        return "notify" in self.flags or "indicate" in self.flags

    def notifying(self):
        return bool(self.notify_clients)

    def publish(self, data):
        """A notification or a read result: BlueZ updates the cached Value and signals it every
        time, even when the bytes are the same as before."""
        self.set_property(CHARACTERISTIC, "Value", byte_array(data), always_signal=True)

    def notify(self, data):
        if not self.notifying():
            raise bluez_error("com.vantrel.Simulator.Error.NotNotifying",
                              f"{self.uuid} is not notifying")
        self.publish(data)

    def set_rate(self, interval_ms):
        self.stream.interval_ms = interval_ms
        if self.timer is not None:
            self._stop_stream()
            self._start_stream()

    def end_notifications(self):
        """The peripheral ends the session by itself while the link stays up."""
        self.notify_clients.clear()
        self._stop_stream()
        self.set_property(CHARACTERISTIC, "Notifying", dbus.Boolean(False))

    def client_left(self, sender):
        if sender in self.notify_clients:
            self._remove_client(sender)

    def shut_down(self):
        self._stop_stream()

    def _start_stream(self):
        if self.stream is None:
            return
        values = self.stream.measurements()

        def tick():
            self.publish(next(values))
            return True

        self.timer = GLib.timeout_add(max(1, self.stream.interval_ms), tick)

    def _stop_stream(self):
        if self.timer is not None:
            GLib.source_remove(self.timer)
            self.timer = None

    def _remove_client(self, sender):
        self.notify_clients.discard(sender)
        if not self.notify_clients:
            self._stop_stream()
            self.set_property(CHARACTERISTIC, "Notifying", dbus.Boolean(False))

    @dbus.service.method(CHARACTERISTIC, in_signature="a{sv}", out_signature="ay")
    def ReadValue(self, options):
        self.sim.answering("ReadValue")
        if "read" not in self.flags:
            raise bluez_error("org.bluez.Error.NotPermitted", "Read not permitted")
        self.device.require_connected()
        offset = int(options.get("offset", 0))
        if offset > len(self.value):
            raise bluez_error("org.bluez.Error.InvalidOffset", "Invalid offset")
        self.publish(self.value)
        return byte_array(self.value[offset:])

    @dbus.service.method(CHARACTERISTIC, sender_keyword="sender")
    def StartNotify(self, sender):
        self.sim.answering("StartNotify")
        if not self.can_notify():
            raise bluez_error("org.bluez.Error.NotSupported", "Operation is not supported")
        self.device.require_connected()
        if sender in self.notify_clients:
            raise bluez_error("org.bluez.Error.Failed", "Already notifying")
        first = not self.notify_clients
        self.notify_clients.add(sender)
        if first:
            self.set_property(CHARACTERISTIC, "Notifying", dbus.Boolean(True))
            self._start_stream()

    @dbus.service.method(CHARACTERISTIC, sender_keyword="sender")
    def StopNotify(self, sender):
        self.sim.answering("StopNotify")
        if sender not in self.notify_clients:
            raise bluez_error("org.bluez.Error.Failed", "No notify session started")
        self._remove_client(sender)
