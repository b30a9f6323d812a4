#!/usr/bin/python3
"""Simulated tray host for tests, on the session bus that DBUS_SESSION_BUS_ADDRESS names.

  tray_host.py watcher                 run the watcher; prints "ready" once it owns its name,
                                       runs until SIGTERM or SIGINT
  tray_host.py items [--wait SECONDS]  registered items as a JSON list; with --wait, waits until
                                       there is at least one (prints [] on timeout)
  tray_host.py properties ITEM         the item's properties as a JSON object
  tray_host.py menu ITEM               the item's menu entries as a JSON list
  tray_host.py click ITEM LABEL        clicks the menu entry with that label
  tray_host.py signals ITEM            the item's signals the watcher received, as a JSON list
                                       of [name, [arguments]]

ITEM is an entry of the "items" list: a bus name followed by the object path. Byte arrays (such
as the pixels of IconPixmap) are printed as hexadecimal text.
"""

import argparse
import json
import signal
import sys
import time

import dbus
import dbus.service

from watcher import (CONTROL_INTERFACE, ITEM_INTERFACE, PROPERTIES, WATCHER_NAME, WATCHER_PATH,
                     Watcher)

MENU_INTERFACE = "com.canonical.dbusmenu"


def to_json(value):
    """Plain JSON values from what python-dbus returns (called with byte_arrays=True)."""
    if isinstance(value, dbus.ByteArray) or isinstance(value, bytes):
        return bytes(value).hex()
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): to_json(v) for k, v in value.items()}
    if isinstance(value, (dbus.Struct, dbus.Array, list, tuple)):
        return [to_json(v) for v in value]
    if isinstance(value, (dbus.String, dbus.ObjectPath, str)):
        return str(value)
    if isinstance(value, (int, float)):
        return value
    raise TypeError("unexpected D-Bus value %r" % (value,))


def item_object(bus, item):
    slash = item.index("/")
    return bus.get_object(item[:slash], item[slash:], introspect=False)


def registered_items(bus):
    watcher = bus.get_object(WATCHER_NAME, WATCHER_PATH, introspect=False)
    return [str(i) for i in watcher.Get(WATCHER_NAME, "RegisteredStatusNotifierItems",
                                        dbus_interface=PROPERTIES)]


def run_watcher(bus, hosting=True):
    from gi.repository import GLib

    watcher = Watcher(bus, hosting)
    name = dbus.service.BusName(WATCHER_NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    print("ready", flush=True)
    loop.run()
    del name, watcher


def start_hosting(bus):
    """A watcher started with --no-host gets its host, as when a panel extension is enabled."""
    watcher = bus.get_object(WATCHER_NAME, WATCHER_PATH, introspect=False)
    watcher.StartHosting(dbus_interface=CONTROL_INTERFACE)


def wait_for_items(bus, seconds):
    deadline = time.monotonic() + seconds
    while True:
        try:
            items = registered_items(bus)
        except dbus.exceptions.DBusException:
            items = []
        if items or time.monotonic() >= deadline:
            return items
        time.sleep(0.05)


def item_properties(bus, item):
    return to_json(item_object(bus, item).GetAll(ITEM_INTERFACE, dbus_interface=PROPERTIES,
                                                  byte_arrays=True))


def menu_entries(bus, item):
    """Opens the item's menu as a panel does: asks whether it needs refreshing, then reads it."""
    menu_path = item_object(bus, item).Get(ITEM_INTERFACE, "Menu", dbus_interface=PROPERTIES)
    menu = bus.get_object(item[:item.index("/")], menu_path, introspect=False)
    menu.AboutToShow(0, dbus_interface=MENU_INTERFACE)
    _, (_, _, children) = menu.GetLayout(0, -1, dbus.Array([], signature="s"),
                                         dbus_interface=MENU_INTERFACE)
    entries = []
    for child_id, properties, _ in children:
        entry = {"id": int(child_id)}
        entry.update(to_json(properties))
        # A doubled underscore is a literal one; a single one marks the access key.
        entry["label"] = entry.get("label", "").replace("__", "\0").replace("_", "").replace(
            "\0", "_")
        entries.append(entry)
    return menu, entries


def click(bus, item, label):
    menu, entries = menu_entries(bus, item)
    matching = [e for e in entries if e["label"] == label]
    if not matching:
        raise SystemExit("no menu entry labelled %r" % label)
    menu.Event(dbus.Int32(matching[0]["id"]), "clicked", dbus.Int32(0, variant_level=1),
               dbus.UInt32(int(time.time()) & 0xFFFFFFFF), dbus_interface=MENU_INTERFACE)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("watcher").add_argument(
        "--no-host", action="store_true", help="no panel shows items until StartHosting is called")
    items = commands.add_parser("items")
    items.add_argument("--wait", type=float, default=0)
    for name in ("properties", "menu", "signals"):
        commands.add_parser(name).add_argument("item")
    commands.add_parser("start-hosting")
    clicked = commands.add_parser("click")
    clicked.add_argument("item")
    clicked.add_argument("label")
    args = parser.parse_args()

    if args.command == "watcher":
        from dbus.mainloop.glib import DBusGMainLoop
        DBusGMainLoop(set_as_default=True)
        return run_watcher(dbus.SessionBus(), hosting=not args.no_host)

    bus = dbus.SessionBus()
    if args.command == "start-hosting":
        start_hosting(bus)
    elif args.command == "items":
        print(json.dumps(wait_for_items(bus, args.wait)))
    elif args.command == "properties":
        print(json.dumps(item_properties(bus, args.item), ensure_ascii=False))
    elif args.command == "menu":
        print(json.dumps(menu_entries(bus, args.item)[1], ensure_ascii=False))
    elif args.command == "click":
        click(bus, args.item, args.label)
    elif args.command == "signals":
        watcher = bus.get_object(WATCHER_NAME, WATCHER_PATH, introspect=False)
        received = watcher.ReceivedSignals(args.item, dbus_interface=CONTROL_INTERFACE)
        print(json.dumps(to_json(received), ensure_ascii=False))


if __name__ == "__main__":
    sys.exit(main())
