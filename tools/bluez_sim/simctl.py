#!/usr/bin/python3
"""Command-line client of the simulated BlueZ's control interface.

    /usr/bin/python3 tools/bluez_sim/simctl.py [--bus ADDRESS] COMMAND ARGUMENTS...

Commands: wait-ready [SECONDS], drop-link ADDR, end-notifications ADDR,
fail-next METHOD ERROR [MESSAGE], connect-delay ADDR MS, notify ADDR HEX [UUID],
set-value ADDR HEX UUID, notify-interval ADDR MS, set-rssi ADDR DBM, remove-device ADDR,
add-adapter NAME ADDR, remove-adapter NAME, power NAME on|off, block NAME on|off,
leave-bus [RETURN_AFTER_MS],
return-to-bus, call-counts, first-seen ADDR. The last two print their answer (JSON, seconds).
"""

import json
import os
import sys
import time

import dbus
import dbus.bus

CONTROL_NAME = "com.vantrel.Simulator"
CONTROL_PATH = "/com/vantrel/Simulator"
CONTROL = "com.vantrel.Simulator1"


def hex_bytes(text):
    return dbus.Array([dbus.Byte(b) for b in bytes.fromhex(text)], signature="y")


COMMANDS = {
    "drop-link": ("DropLink", [str]),
    "end-notifications": ("EndNotifications", [str]),
    "fail-next": ("FailNext", [str, str, str]),
    "connect-delay": ("SetConnectDelay", [str, int]),
    "notify": ("Notify", [str, hex_bytes, str]),
    "set-value": ("SetValue", [str, hex_bytes, str]),
    "notify-interval": ("SetNotifyInterval", [str, int]),
    "set-rssi": ("SetRssi", [str, int]),
    "remove-device": ("RemoveDevice", [str]),
    "add-adapter": ("AddAdapter", [str, str]),
    "remove-adapter": ("RemoveAdapter", [str]),
    "power": ("SetPowered", [str, lambda s: s == "on"]),
    "block": ("SetBlocked", [str, lambda s: s == "on"]),
    "leave-bus": ("LeaveBus", [int]),
    "return-to-bus": ("ReturnToBus", []),
    "call-counts": ("CallCounts", []),
    "first-seen": ("FirstSeen", [str]),
}
# Trailing arguments that may be left out, and what they then are.
DEFAULTS = {"fail-next": ["failed by the simulator"], "notify": [""], "leave-bus": [0]}


def wait_ready(bus, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if bus.name_has_owner(CONTROL_NAME) and bus.name_has_owner("org.bluez"):
            return 0
        time.sleep(0.05)
    print("simctl: the simulated BlueZ did not appear", file=sys.stderr)
    return 1


def main(argv):
    arguments = list(argv)
    address = os.environ.get("DBUS_SYSTEM_BUS_ADDRESS")
    if arguments[:1] == ["--bus"]:
        address, arguments = arguments[1], arguments[2:]
    if not address or not arguments:
        print(__doc__, file=sys.stderr)
        return 2
    bus = dbus.bus.BusConnection(address)
    command, values = arguments[0], arguments[1:]
    if command == "wait-ready":
        return wait_ready(bus, float(values[0]) if values else 10.0)
    if command not in COMMANDS:
        print(f"simctl: unknown command {command}\n{__doc__}", file=sys.stderr)
        return 2
    method, types = COMMANDS[command]
    defaults = DEFAULTS.get(command, [])
    missing = len(types) - len(values)
    if 0 < missing <= len(defaults):
        values += defaults[len(defaults) - missing:]
    if len(values) != len(types):
        print(f"simctl: {command} takes {len(types)} arguments", file=sys.stderr)
        return 2
    control = bus.get_object(CONTROL_NAME, CONTROL_PATH)
    try:
        answer = getattr(control, method)(*[convert(v) for convert, v in zip(types, values)],
                                          dbus_interface=CONTROL)
    except dbus.DBusException as error:
        print(f"simctl: {error.get_dbus_name()}: {error.get_dbus_message()}", file=sys.stderr)
        return 1
    if answer is not None:
        print(json.dumps({str(k): int(v) for k, v in answer.items()}, sort_keys=True)
              if isinstance(answer, dict) else float(answer))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
