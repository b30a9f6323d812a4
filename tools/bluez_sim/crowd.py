"""A crowd of advertisers that are not heart-rate sensors, as in an office, a gym or a hall.

The configuration's "crowd" entry stands for `count` such peripherals at once:

    "crowd": {"count": 500, "rssi": -80, "rssi_jitter": 10, "name": "Beacon",
              "connectable": true, "appear_after_ms": 100}

Each is named "<name> <number>", has the address 0A:00:00:00:HH:LL (its number, from 1), a
manufacturer-data advertisement, and its signal strength changes every second while discovery
runs (so `rssi_jitter` must be at least 1 for them to move).
"""

from peripheral import Peripheral

CROWD_DEFAULTS = {"rssi": -80, "rssi_jitter": 10, "name": "Beacon", "connectable": True,
                  "appear_after_ms": 100}
# A company identifier for the made-up advertisers' manufacturer data.
COMPANY = 0xFFFF
MAX_COUNT = 0xFFFF


def crowd_peripherals(spec):
    """The peripherals a "crowd" entry stands for; none without one."""
    if spec is None:
        return []
    options = {**CROWD_DEFAULTS, **spec}
    count = int(options.pop("count"))
    if not 0 <= count <= MAX_COUNT:
        raise ValueError(f"a crowd has 0 to {MAX_COUNT} advertisers, not {count}")
    name = options.pop("name")
    return [Peripheral.from_dict({
        "address": f"0A:00:00:00:{number >> 8:02X}:{number & 0xFF:02X}",
        "name": f"{name} {number}",
        "manufacturer_data": {str(COMPANY): [number >> 8, number & 0xFF]},
        **options,
    }) for number in range(1, count + 1)]
