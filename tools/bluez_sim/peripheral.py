"""What a virtual peripheral is: its advertisement, its GATT table and its heart-rate stream.

Built from one entry of the configuration (a JSON object) or from a `--sensor key=value,...`
argument; both go through `Peripheral.from_dict`.
"""

import math
from dataclasses import dataclass, field


def uuid16(short):
    return f"0000{short:04x}-0000-1000-8000-00805f9b34fb"


HEART_RATE_SERVICE = uuid16(0x180D)
HEART_RATE_MEASUREMENT = uuid16(0x2A37)
BODY_SENSOR_LOCATION = uuid16(0x2A38)
BATTERY_SERVICE = uuid16(0x180F)
BATTERY_LEVEL = uuid16(0x2A19)
DEVICE_INFORMATION_SERVICE = uuid16(0x180A)
DEVICE_INFORMATION_STRINGS = {
    "manufacturer": uuid16(0x2A29),
    "model": uuid16(0x2A24),
    "firmware": uuid16(0x2A26),
}
HEART_RATE_SENSOR_APPEARANCE = 0x0340


def full_uuid(text):
    """Accepts "180d", "0x180D" or a full 128-bit UUID; BlueZ always shows lower-case 128-bit."""
    text = str(text).lower()
    if text.startswith("0x"):
        text = text[2:]
    if len(text) == 4:
        return uuid16(int(text, 16))
    return text


def parse_bytes(value):
    """A text is sent as its UTF-8 bytes; {"hex": "ff fe"} or a list of numbers as raw bytes,
    which is how a test writes a value that is not valid UTF-8."""
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, dict):
        return bytes.fromhex(value["hex"])
    return bytes(value)


@dataclass
class HeartRateStream:
    mode: str = "notify"          # "notify" or "indicate" (an indicate-only 0x2A37)
    format: str = "uint8"         # "uint8" or "uint16" value field
    bpm: int = 72
    variation: int = 0            # the value swings this far around bpm, slowly
    interval_ms: int = 1000

    def measurements(self):
        """Endless Heart Rate Measurement values: flags byte, then the value."""
        step = 0
        while True:
            bpm = max(0, self.bpm + round(self.variation * math.sin(step / 8)))
            yield encode_measurement(bpm, self.format)
            step += 1


def encode_measurement(bpm, value_format):
    if value_format == "uint16":
        return bytes([0x01, bpm & 0xFF, (bpm >> 8) & 0xFF])
    return bytes([0x00, min(bpm, 255)])


@dataclass
class CharacteristicSpec:
    uuid: str
    flags: list
    value: bytes = b""
    stream: HeartRateStream = None


@dataclass
class ServiceSpec:
    uuid: str
    characteristics: list


@dataclass
class Peripheral:
    address: str
    name: str = None
    address_type: str = "random"
    rssi: int = -60
    rssi_jitter: int = 3
    advertise: str = "uuids"      # where 0x180D is advertised: "uuids", "service_data", "none"
    uuids: list = field(default_factory=list)
    service_data: dict = field(default_factory=dict)
    manufacturer_data: dict = field(default_factory=dict)
    heart_rate: HeartRateStream = None
    body_sensor_location: int = None
    battery: int = None
    device_information: dict = field(default_factory=dict)
    services: list = field(default_factory=list)
    appearance: int = None
    connectable: bool = True
    appear_after_ms: int = 100
    connect_delay_ms: int = 50
    resolve_delay_ms: int = 50

    @classmethod
    def from_dict(cls, entry):
        entry = dict(entry)
        heart_rate = entry.pop("heart_rate", None)
        peripheral = cls(
            address=entry.pop("address").upper(),
            heart_rate=HeartRateStream(**heart_rate) if heart_rate is not None else None,
            uuids=[full_uuid(u) for u in entry.pop("uuids", [])],
            service_data={full_uuid(k): parse_bytes(v)
                          for k, v in entry.pop("service_data", {}).items()},
            manufacturer_data={int(str(k), 0): parse_bytes(v)
                               for k, v in entry.pop("manufacturer_data", {}).items()},
            device_information={k: parse_bytes(v)
                                for k, v in entry.pop("device_information", {}).items()},
            services=[ServiceSpec(full_uuid(s["uuid"]), [
                CharacteristicSpec(full_uuid(c["uuid"]), list(c["flags"]),
                                   parse_bytes(c.get("value", [])))
                for c in s.get("characteristics", [])]) for s in entry.pop("services", [])],
            **entry)
        if peripheral.heart_rate is None:
            peripheral.advertise = entry.get("advertise", "none")
        if peripheral.advertise not in ("uuids", "service_data", "none"):
            raise ValueError(f"advertise must be uuids, service_data or none, not "
                             f"{peripheral.advertise!r}")
        return peripheral

    def advertised_uuids(self):
        extra = [HEART_RATE_SERVICE] if self.advertise == "uuids" else []
        return extra + [u for u in self.uuids if u not in extra]

    def advertised_service_data(self):
        data = dict(self.service_data)
        if self.advertise == "service_data":
            data.setdefault(HEART_RATE_SERVICE, b"\x00")
        return data

    def gatt_table(self):
        table = []
        if self.heart_rate is not None:
            characteristics = [CharacteristicSpec(HEART_RATE_MEASUREMENT, [self.heart_rate.mode],
                                                  stream=self.heart_rate)]
            if self.body_sensor_location is not None:
                characteristics.append(CharacteristicSpec(
                    BODY_SENSOR_LOCATION, ["read"], bytes([self.body_sensor_location])))
            table.append(ServiceSpec(HEART_RATE_SERVICE, characteristics))
        if self.battery is not None:
            table.append(ServiceSpec(BATTERY_SERVICE, [
                CharacteristicSpec(BATTERY_LEVEL, ["read", "notify"], bytes([self.battery]))]))
        strings = [CharacteristicSpec(DEVICE_INFORMATION_STRINGS[key], ["read"], value)
                   for key, value in self.device_information.items()]
        if strings:
            table.append(ServiceSpec(DEVICE_INFORMATION_SERVICE, strings))
        return table + self.services


SENSOR_NUMBERS = {"rssi", "rssi_jitter", "body_sensor_location", "battery", "appearance",
                  "appear_after_ms", "connect_delay_ms", "resolve_delay_ms"}
STREAM_KEYS = {"mode", "format", "bpm", "variation", "interval_ms"}


def sensor_from_argument(text):
    """`name=Chest Strap,address=C0:00:00:00:00:01,bpm=80,format=uint16`: a heart-rate sensor
    with the defaults of a configuration entry, for a quick start without a file."""
    entry, stream = {"body_sensor_location": 1}, {}
    for item in text.split(","):
        key, _, value = item.partition("=")
        key = key.strip()
        if key in STREAM_KEYS:
            stream[key] = value if key in ("mode", "format") else int(value)
        elif key in SENSOR_NUMBERS:
            entry[key] = None if value == "none" else int(value)
        elif key == "name":
            entry[key] = None if value == "none" else value
        else:
            entry[key] = value
    entry["heart_rate"] = stream
    return Peripheral.from_dict(entry)
