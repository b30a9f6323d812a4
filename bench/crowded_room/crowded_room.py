"""Scanning in a crowded room: the real executable against the simulated BlueZ with N advertisers
that are not heart-rate sensors, their signal strength changing every second, and one heart-rate
sensor that starts advertising 2 s into the scan. The scan is started from the main page, which
then asks for the list once a second, as a user's scan does.

For each N it measures, while the page scans:
- BlueZ method calls per second, counted by the simulated bluetoothd;
- CPU of the application's process tree (application, web process, network process), in % of
  one core;
- how long after its first advertisement the sensor is listed on the page;
- how long "get_devices" takes to answer the page (bridge round trip included; the budget holds
  the median: the page's timer counts whole milliseconds, and single answers wait whenever the
  main thread is painting);
- how much the application's anonymous memory grew meanwhile (an event backlog that is not
  bounded shows here).

It prints every figure with its budget and exits with 1 when one is missed. Run it under a
display of its own:

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/crowded_room/crowded_room.py --app build-test/vantrel-desktop
"""

import argparse
import json
import pathlib
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from measuring import (AppOnSimulatedBluez, Verdicts, core_share_by_process,  # noqa: E402
                       percentile)
from process_tree import figures  # noqa: E402

SENSOR = "C0:FF:EE:00:00:01"
SENSOR_NAME = "Chest Strap"
SENSOR_APPEARS_MS = 2000
# The page scans for 30 s: the crowd settles, then one window is measured, then get_devices.
SETTLE_S = 8
WINDOW_S = 15
GET_DEVICES_SAMPLES = 20

BASE_COUNT = 20
CPU_BUDGET_AT = 500
CPU_BUDGET_PERCENT = 10.0
LISTING_BUDGET_S = 2.0
GET_DEVICES_BUDGET_MS = 5.0
GET_DEVICES_BUDGET_AT = 500
BACKLOG_BUDGET_KB = 4096

SENSOR_ROW = ('//div[contains(@class, "device-row")][.//span[@class="device-name"]'
              f'[.="{SENSOR_NAME}"]]')
TIME_GET_DEVICES = """
const done = arguments[arguments.length - 1];
(async () => {
  const times = [];
  for (let i = 0; i < arguments[0]; i++) {
    const start = performance.now();
    await window.__VANTREL_IPC__.invoke('get_devices');
    times.push(performance.now() - start);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return times;
})().then(done, (reason) => done({error: String(reason)}));
"""


def room_config(count):
    return {
        "temporary_timeout_s": 0,
        "crowd": {"count": count, "rssi": -80, "rssi_jitter": 10},
        "peripherals": [{
            "address": SENSOR, "name": SENSOR_NAME, "rssi": -55, "rssi_jitter": 3,
            "appear_after_ms": SENSOR_APPEARS_MS,
            "heart_rate": {"bpm": 72, "variation": 6, "interval_ms": 1000},
        }],
    }


def anonymous_kb(pid):
    found = figures(pid)
    return found.anonymous_kb if found else 0


class Room(AppOnSimulatedBluez):
    """One crowded room: the simulator, the panel, the application through WebKitWebDriver."""

    def __init__(self, app, count, logs):
        super().__init__(app, room_config(count), logs)

    def sensor_listed(self):
        expression = (f"!!document.evaluate({json.dumps(SENSOR_ROW)}, document, null,"
                      " XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue")
        return self.session.call(expression)["ok"]

    def measure(self):
        self.session.click(".scan-button")
        started = time.monotonic()
        listed_at = None
        while time.monotonic() < started + SETTLE_S + WINDOW_S:
            if self.sensor_listed():
                listed_at = time.monotonic()
                break
            time.sleep(0.02)
        first_seen = self.bluez.first_seen(SENSOR)
        time.sleep(max(0.0, started + SETTLE_S - time.monotonic()))

        calls_before, memory_before = self.bluez.call_counts(), anonymous_kb(self.app_pid)
        window_start = time.monotonic()
        cpu = core_share_by_process(self.app_pid, WINDOW_S)
        calls_after = self.bluez.call_counts()
        elapsed = time.monotonic() - window_start
        memory_after = anonymous_kb(self.app_pid)

        calls = {m: (n - calls_before.get(m, 0)) / elapsed for m, n in calls_after.items()
                 if n > calls_before.get(m, 0)}
        timings = self.session.run(TIME_GET_DEVICES, GET_DEVICES_SAMPLES, timeout=300)
        if isinstance(timings, dict):
            raise RuntimeError(f"get_devices failed: {timings['error']}")
        return {
            "calls_per_s": sum(calls.values()),
            "calls_by_method": calls,
            "cpu_percent": sum(cpu.values()),
            "cpu_by_process": cpu,
            "listing_s": (listed_at - first_seen) if listed_at and first_seen else None,
            "get_devices_ms": timings,
            "memory_growth_kb": memory_after - memory_before,
        }


def report(results):
    verdicts = Verdicts()
    base = results.get(BASE_COUNT)
    for count, figures_of in sorted(results.items()):
        print(f"\n{count} advertisers and one heart-rate sensor")
        methods = ", ".join(f"{m} {r:.1f}" for m, r in sorted(
            figures_of["calls_by_method"].items(), key=lambda item: -item[1]))
        print(f"  BlueZ calls by method (/s): {methods or 'none'}")
        processes = ", ".join(f"{name} {share:.1f} %" for name, share in sorted(
            figures_of["cpu_by_process"].items(), key=lambda item: -item[1]))
        print(f"  CPU by process: {processes}")
        rate = figures_of["calls_per_s"]
        verdicts.note("BlueZ calls per second", f"{rate:.1f}")
        if base is not None and count != BASE_COUNT:
            ratio = rate / base["calls_per_s"] if base["calls_per_s"] else 0.0
            linear = count / BASE_COUNT
            verdicts.check(f"calls/s against {BASE_COUNT} advertisers", f"{ratio:.2f}x",
                           f"<= {linear:.1f}x", ratio <= linear)
        cpu = figures_of["cpu_percent"]
        if count == CPU_BUDGET_AT:
            verdicts.check("CPU of the process tree (% of one core)", f"{cpu:.1f} %",
                           f"< {CPU_BUDGET_PERCENT:.0f} %", cpu < CPU_BUDGET_PERCENT)
        else:
            verdicts.note("CPU of the process tree (% of one core)", f"{cpu:.1f} %")
        listing = figures_of["listing_s"]
        verdicts.check("sensor listed after its first advertisement",
                       "never" if listing is None else f"{listing:.2f} s",
                       f"<= {LISTING_BUDGET_S:.0f} s",
                       listing is not None and listing <= LISTING_BUDGET_S)
        times = figures_of["get_devices_ms"]
        median, p95 = statistics.median(times), percentile(times, 0.95)
        label = "get_devices median / p95 (ms)"
        figure = f"{median:.1f} / {p95:.1f}"
        if count == GET_DEVICES_BUDGET_AT:
            verdicts.check(label, figure, f"median < {GET_DEVICES_BUDGET_MS:.0f}",
                           median < GET_DEVICES_BUDGET_MS)
        else:
            verdicts.note(label, figure)
        growth = figures_of["memory_growth_kb"]
        verdicts.check(f"app memory growth over {WINDOW_S} s (backlog)", f"{growth} KB",
                       f"<= {BACKLOG_BUDGET_KB} KB", growth <= BACKLOG_BUDGET_KB)
    return verdicts.exit_status()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the executable, built with automation")
    parser.add_argument("--counts", default="20,150,500",
                        help="advertisers per room, comma-separated (default: 20,150,500)")
    parser.add_argument("--logs", help="folder for the logs (default: a temporary one)")
    options = parser.parse_args()
    logs = pathlib.Path(options.logs or tempfile.mkdtemp(prefix="vantrel-crowded-room-"))
    results = {}
    for count in (int(c) for c in options.counts.split(",")):
        print(f"measuring {count} advertisers...", flush=True)
        with Room(str(pathlib.Path(options.app).resolve()), count, logs / str(count)) as room:
            results[count] = room.measure()
    print(f"logs in {logs}")
    return report(results)


if __name__ == "__main__":
    sys.exit(main())
