"""A StatusNotifierWatcher that is also its own host, as a desktop panel runs it.

It owns org.kde.StatusNotifierWatcher on the session bus, records the items that register, drops
them when their bus name goes away, and reads each new item's Id while it registers it, the way a
panel reads an item before answering (an item that blocks its own loop during registration would
stall here). Like a panel it listens to each item's signals; tests read what arrived through the
control interface com.vantrel.test.TrayHost.

Started without hosting, it is a watcher for which no panel shows items
(IsStatusNotifierHostRegistered false) until a test calls StartHosting on the control interface,
as when a panel extension is switched on.
"""

import dbus
import dbus.service

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
DEFAULT_ITEM_PATH = "/StatusNotifierItem"
PROPERTIES = "org.freedesktop.DBus.Properties"
CONTROL_INTERFACE = "com.vantrel.test.TrayHost"


class Watcher(dbus.service.Object):
    def __init__(self, bus, hosting=True):
        super().__init__(bus, WATCHER_PATH)
        self._bus = bus
        self._hosting = hosting
        self._items = []  # "<bus name><object path>", in order of registration
        self._hosts = []
        self._signals = {}  # item -> [(signal name, [arguments])], in order of arrival
        bus.add_signal_receiver(
            self._name_owner_changed,
            signal_name="NameOwnerChanged",
            dbus_interface="org.freedesktop.DBus",
            bus_name="org.freedesktop.DBus",
            path="/org/freedesktop/DBus",
        )

    @dbus.service.method(WATCHER_NAME, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names either its bus name (object at the usual path) or its object path.
        if service.startswith("/"):
            bus_name, path = sender, service
        else:
            bus_name, path = service, DEFAULT_ITEM_PATH
        item = bus_name + path
        proxy = self._bus.get_object(bus_name, path, introspect=False)
        proxy.Get(ITEM_INTERFACE, "Id", dbus_interface=PROPERTIES, timeout=5)
        if item not in self._items:
            self._items.append(item)
            self._listen_to(item, bus_name, path)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER_NAME, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierHost(self, service, sender=None):
        if service not in self._hosts:
            self._hosts.append(service)
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER_NAME, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        properties = self.GetAll(interface)
        if name not in properties:
            raise dbus.exceptions.DBusException(
                "no property " + name, name="org.freedesktop.DBus.Error.InvalidArgs")
        return properties[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface != WATCHER_NAME:
            return {}
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self._items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(self._hosting or bool(self._hosts)),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(CONTROL_INTERFACE, in_signature="", out_signature="")
    def StartHosting(self):
        self._hosting = True
        self.StatusNotifierHostRegistered()

    @dbus.service.method(CONTROL_INTERFACE, in_signature="s", out_signature="a(sas)")
    def ReceivedSignals(self, item):
        return dbus.Array(self._signals.get(item, []), signature="(sas)")

    def _listen_to(self, item, bus_name, path):
        def record(*args, member=None):
            self._signals.setdefault(item, []).append((member, [str(a) for a in args]))

        self._bus.add_signal_receiver(record, dbus_interface=ITEM_INTERFACE, bus_name=bus_name,
                                      path=path, member_keyword="member")

    def _name_owner_changed(self, name, old_owner, new_owner):
        if new_owner:
            return
        for item in [i for i in self._items if i.startswith(name + "/")]:
            self._items.remove(item)
            self.StatusNotifierItemUnregistered(item)
