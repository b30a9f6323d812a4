#!/usr/bin/python3
"""A simulated bluetoothd with virtual heart-rate peripherals, for tests and demos.

Run it with Debian's own interpreter (/usr/bin/python3, which has python3-dbus and python3-gi)
on a private bus:

    /usr/bin/python3 tools/bluez_sim/bluez_sim.py --bus "$ADDRESS" --config sensors.json
    /usr/bin/python3 tools/bluez_sim/bluez_sim.py --sensor "name=Demo HR,address=C0:FF:EE:00:00:01"

Without --bus it uses DBUS_SYSTEM_BUS_ADDRESS. It prints "bluez-sim ready" once org.bluez and
com.vantrel.Simulator are owned, and ends on SIGTERM, SIGINT or when the bus goes away.
"""

import argparse
import os
import signal
import sys

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

from control import CONTROL_NAME, Control
from simulator import Simulator, load_config


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bus", default=os.environ.get("DBUS_SYSTEM_BUS_ADDRESS"),
                        help="bus address (default: DBUS_SYSTEM_BUS_ADDRESS)")
    parser.add_argument("--config", help="JSON file with adapters and peripherals")
    parser.add_argument("--sensor", action="append", default=[],
                        help="a heart-rate sensor as key=value,...; may be repeated")
    arguments = parser.parse_args()
    if not arguments.bus:
        parser.error("no bus: pass --bus or set DBUS_SYSTEM_BUS_ADDRESS")
    return arguments


def main():
    arguments = parse_arguments()
    config = load_config(arguments.config, arguments.sensor)
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(arguments.bus)
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda _: loop.quit())
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, loop.quit)

    sim = Simulator(bus, config)
    control = Control(sim)
    sim.join_bus()
    # Held until the end: dropping a BusName releases its name.
    control_name = dbus.service.BusName(CONTROL_NAME, bus, do_not_queue=True)
    print("bluez-sim ready", flush=True)
    loop.run()
    # Ends here, with the names still held: the bus drops them with the connection, and
    # releasing them one by one as main's objects go (or at interpreter exit) only fails noisily
    # when the bus has gone first.
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
