"""Exported objects with BlueZ-style properties, and the ObjectManager root that announces them."""

import dbus
import dbus.service

PROPERTIES = "org.freedesktop.DBus.Properties"
OBJECT_MANAGER = "org.freedesktop.DBus.ObjectManager"


def byte_array(data):
    return dbus.Array([dbus.Byte(b) for b in data], signature="y")


def string_array(items):
    return dbus.Array([dbus.String(s) for s in items], signature="s")


def bluez_error(name, message):
    return dbus.DBusException(message, name=name)


class PropertyObject(dbus.service.Object):
    """One object path with typed properties per interface.

    Objects are built unexported; the ObjectTree exports them so that InterfacesAdded always
    carries the properties a client will find with GetAll.
    """

    def __init__(self, sim, path):
        super().__init__()
        self.sim = sim
        self.path = path
        # bluetoothd lists these two with every object it announces.
        self.interfaces = {"org.freedesktop.DBus.Introspectable": {}, PROPERTIES: {}}

    def properties(self, interface):
        return self.interfaces.setdefault(interface, {})

    def set_property(self, interface, name, value, always_signal=False):
        props = self.properties(interface)
        if not always_signal and name in props and props[name] == value:
            return
        props[name] = value
        if self.is_exported():
            self.PropertiesChanged(interface, dbus.Dictionary({name: value}, signature="sv"),
                                   string_array([]))

    def drop_property(self, interface, name):
        """BlueZ invalidates a property that no longer has a value (RSSI after discovery)."""
        props = self.properties(interface)
        if name not in props:
            return
        del props[name]
        if self.is_exported():
            self.PropertiesChanged(interface, dbus.Dictionary({}, signature="sv"),
                                   string_array([name]))

    def is_exported(self):
        return next(iter(self.locations), None) is not None

    def write_property(self, interface, name, value):
        raise bluez_error("org.freedesktop.DBus.Error.PropertyReadOnly",
                          f"Property '{name}' is not writable")

    def _lookup(self, interface, name):
        props = self.interfaces.get(interface)
        if props is None or name not in props:
            raise bluez_error("org.freedesktop.DBus.Error.InvalidArgs",
                              f"No such property '{name}'")
        return props[name]

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        self.sim.answering("Get")
        return self._lookup(interface, name)

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        self.sim.answering("GetAll")
        if interface not in self.interfaces:
            raise bluez_error("org.freedesktop.DBus.Error.InvalidArgs",
                              f"No such interface '{interface}'")
        return dbus.Dictionary(self.interfaces[interface], signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        self.sim.answering("Set")
        self._lookup(interface, name)
        self.write_property(interface, name, value)

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


class ObjectTree(dbus.service.Object):
    """The ObjectManager at "/", where BlueZ clients learn which objects exist."""

    def __init__(self, sim):
        super().__init__(sim.bus, "/")
        self.sim = sim
        self.objects = {}

    def add(self, obj):
        obj.add_to_connection(self.sim.bus, obj.path)
        self.objects[obj.path] = obj
        self.InterfacesAdded(obj.path, self._interfaces_of(obj))

    def remove(self, obj):
        """Removes the object and everything below it, deepest first, as BlueZ does."""
        below = sorted((p for p in self.objects if p.startswith(obj.path + "/")),
                       key=len, reverse=True)
        for path in below + [obj.path]:
            gone = self.objects.pop(path, None)
            if gone is None:
                continue
            self.InterfacesRemoved(path, string_array(gone.interfaces.keys()))
            gone.remove_from_connection()

    def withdraw_all(self):
        """Unexports every object silently: the service vanishes from the bus as a whole."""
        for obj in self.objects.values():
            obj.remove_from_connection()
        self.objects.clear()
        self.remove_from_connection()

    @staticmethod
    def _interfaces_of(obj):
        return dbus.Dictionary(
            {iface: dbus.Dictionary(props, signature="sv") for iface, props in obj.interfaces.items()},
            signature="sa{sv}")

    @dbus.service.method(OBJECT_MANAGER, out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        self.sim.answering("GetManagedObjects")
        return dbus.Dictionary(
            {dbus.ObjectPath(path): self._interfaces_of(obj) for path, obj in self.objects.items()},
            signature="oa{sa{sv}}")

    @dbus.service.signal(OBJECT_MANAGER, signature="oa{sa{sv}}")
    def InterfacesAdded(self, path, interfaces):
        pass

    @dbus.service.signal(OBJECT_MANAGER, signature="oas")
    def InterfacesRemoved(self, path, interfaces):
        pass
