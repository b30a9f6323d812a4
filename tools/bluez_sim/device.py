"""Device1: one virtual peripheral as seen through one adapter."""

import dbus
import dbus.service
from gi.repository import GLib

from gatt import GattCharacteristic, GattService
from objects import PropertyObject, bluez_error, byte_array, string_array

DEVICE = "org.bluez.Device1"


class Device(PropertyObject):
    def __init__(self, sim, adapter, peripheral):
        super().__init__(sim, f"{adapter.path}/dev_{peripheral.address.replace(':', '_')}")
        self.adapter = adapter
        self.peripheral = peripheral
        self.connect_delay_ms = peripheral.connect_delay_ms
        self.connected = False
        self.pending_connect = None   # (timer id, reply, error) while a Connect waits
        self.resolve_timer = None
        self.gatt_objects = []
        self.properties(DEVICE).update(self._advertised_properties())

    def _advertised_properties(self):
        p = self.peripheral
        props = {
            "Address": dbus.String(p.address),
            "AddressType": dbus.String(p.address_type),
            # Without a name of its own, BlueZ shows the address with dashes as the alias.
            "Alias": dbus.String(p.name if p.name is not None else p.address.replace(":", "-")),
            "Paired": dbus.Boolean(False),
            "Bonded": dbus.Boolean(False),
            "Trusted": dbus.Boolean(False),
            "Blocked": dbus.Boolean(False),
            "LegacyPairing": dbus.Boolean(False),
            "Connected": dbus.Boolean(False),
            "ServicesResolved": dbus.Boolean(False),
            "Adapter": dbus.ObjectPath(self.adapter.path),
            "AdvertisingFlags": byte_array([0x06]),
        }
        if p.name is not None:
            props["Name"] = dbus.String(p.name)
        if p.appearance is not None:
            props["Appearance"] = dbus.UInt16(p.appearance)
        if p.advertised_uuids():
            props["UUIDs"] = string_array(p.advertised_uuids())
        if p.advertised_service_data():
            props["ServiceData"] = dbus.Dictionary(
                {uuid: byte_array(data) for uuid, data in p.advertised_service_data().items()},
                signature="sv")
        if p.manufacturer_data:
            props["ManufacturerData"] = dbus.Dictionary(
                {dbus.UInt16(company): byte_array(data)
                 for company, data in p.manufacturer_data.items()},
                signature="qv")
        return props

    def seen(self, rssi):
        self.set_property(DEVICE, "RSSI", dbus.Int16(rssi))

    def rssi(self):
        """The last signal strength, or None while BlueZ holds none."""
        value = self.properties(DEVICE).get("RSSI")
        return None if value is None else int(value)

    def require_connected(self):
        if not self.connected:
            raise bluez_error("org.bluez.Error.Failed", "Not connected")

    def characteristics(self):
        return [o for o in self.gatt_objects if isinstance(o, GattCharacteristic)]

    def characteristic(self, uuid):
        for chrc in self.characteristics():
            if chrc.uuid == uuid:
                return chrc
        raise bluez_error("com.vantrel.Simulator.Error.NotFound",
                          f"{self.peripheral.address} has no resolved characteristic {uuid}")

    def client_left(self, sender):
        for chrc in self.characteristics():
            chrc.client_left(sender)

    def drop_link(self):
        """The link goes down: services unresolved, GATT objects gone, then Connected false."""
        self._abort_pending_connect("le-connection-abort-by-remote")
        if self.resolve_timer is not None:
            GLib.source_remove(self.resolve_timer)
            self.resolve_timer = None
        if not self.connected:
            return
        self.set_property(DEVICE, "ServicesResolved", dbus.Boolean(False))
        for obj in self.gatt_objects:
            if isinstance(obj, GattCharacteristic):
                obj.shut_down()
        for obj in self.gatt_objects:
            if isinstance(obj, GattService):
                self.sim.tree.remove(obj)
        self.gatt_objects = []
        self.connected = False
        self.set_property(DEVICE, "Connected", dbus.Boolean(False))
        self.adapter.device_disconnected(self)

    def _abort_pending_connect(self, reason):
        if self.pending_connect is None:
            return
        timer, _, error = self.pending_connect
        self.pending_connect = None
        GLib.source_remove(timer)
        error(bluez_error("org.bluez.Error.Failed", reason))

    def _link_up(self):
        _, reply, _ = self.pending_connect
        self.pending_connect = None
        self.connected = True
        self.set_property(DEVICE, "Connected", dbus.Boolean(True))
        self.resolve_timer = GLib.timeout_add(self.peripheral.resolve_delay_ms,
                                              self._resolve_services)
        reply()
        return False

    def _resolve_services(self):
        self.resolve_timer = None
        handle = 0x0010
        for spec in self.peripheral.gatt_table():
            service = GattService(self.sim, self, spec, handle)
            self.sim.tree.add(service)
            self.gatt_objects.append(service)
            for chrc_spec in spec.characteristics:
                handle += 2
                chrc = GattCharacteristic(self.sim, self, service, chrc_spec, handle)
                self.sim.tree.add(chrc)
                self.gatt_objects.append(chrc)
            handle += 0x10
        # Once resolved, BlueZ lists the services found as well as the advertised ones.
        uuids = self.peripheral.advertised_uuids() + [
            s.uuid for s in self.peripheral.gatt_table()
            if s.uuid not in self.peripheral.advertised_uuids()]
        self.set_property(DEVICE, "UUIDs", string_array(uuids))
        self.set_property(DEVICE, "ServicesResolved", dbus.Boolean(True))
        return False

    @dbus.service.method(DEVICE, async_callbacks=("reply", "error"))
    def Connect(self, reply, error):
        self.sim.answering("Connect")
        if not self.adapter.powered():
            raise bluez_error("org.bluez.Error.NotReady", "Resource Not Ready")
        if self.connected:
            reply()
            return
        if self.pending_connect is not None:
            raise bluez_error("org.bluez.Error.InProgress", "In Progress")
        if not self.peripheral.connectable:
            raise bluez_error("org.bluez.Error.Failed", "le-connection-abort-by-local")
        timer = GLib.timeout_add(self.connect_delay_ms, self._link_up)
        self.pending_connect = (timer, reply, error)

    @dbus.service.method(DEVICE)
    def Disconnect(self):
        self.sim.answering("Disconnect")
        # Disconnecting is also how a client cancels a connection attempt.
        self._abort_pending_connect("le-connection-abort-by-local")
        self.drop_link()
