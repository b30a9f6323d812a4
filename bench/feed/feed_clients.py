"""The live feed under load: the real executable live against the simulated BlueZ on a virtual
display, its feed and OSC turned on, the feed read by 200 event-stream clients at once (raw
sockets on one selector thread, as many browser sources and dashboards would be), OSC by liblo's
oscdump.

It prints, beside their budgets:
- sensor to event and sensor to OSC message, p50 and p99, at 1 Hz and at 20 Hz: from BlueZ's
  signal carrying the notification, as dbus-monitor beside the application gets it (the moment
  the application could first see it; the simulator's own handling of the benchmark's request is
  not the application's), to the sample's event read by a client and to its OSC message read by
  oscdump (the benchmark sends every notification itself);
- the application process's share of one core with the sensor at 20 Hz and the feed on, without a
  client (the windows' own work at 20 Hz: the bridge's events, GTK) and with the 200 clients; the
  budget holds what the clients add, the feed's own cost;
- its resident memory at the start and end of that window (flat: growth at most 2 MB);
- that every client got the events, none cut off.

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/feed/feed_clients.py --app build-test/vantrel-desktop [--seconds 600]
"""

import argparse
import json
import pathlib
import socket
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "sensor_to_screen"))
from arrivals import BusSignals, OscArrivals  # noqa: E402
from event_clients import EventClients, resident_kb  # noqa: E402
from measuring import Verdicts, core_share_by_process, percentile  # noqa: E402
from live_session import SENSOR, LiveSession  # noqa: E402
from sensor_to_screen import Sensor  # noqa: E402
from webdriver import free_port, wait_for  # noqa: E402

CLIENTS = 200
LATENCY_SAMPLES = {1: 30, 20: 200}
P99_BUDGET_MS = 5.0
CPU_BUDGET_PERCENT = 10.0
MEMORY_GROWTH_BUDGET_KB = 2048
SILENT_INTERVAL_MS = 3_600_000
APP_PROCESS = "vantrel-desktop"


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def sensor_to_outputs(live, signals, clients, osc, rate_hz, samples):
    """Latencies (ms) from BlueZ's signal to the sample's event and to its OSC message, for
    `samples` notifications at `rate_hz`."""
    sensor = Sensor(live.bluez.address)
    to_event, to_osc = [], []
    try:
        start = time.monotonic() + 0.5
        for k in range(samples):
            time.sleep(max(0.0, start + k / rate_hz - time.monotonic()))
            value = 40 + (k % 150)
            for arrivals in (signals, osc):
                arrivals.forget(value)
            clients.arrivals.pop(value, None)
            sensor.notify(value)
            arrived = lambda: (signals.first(value) is not None  # noqa: E731
                               and value in clients.arrivals and osc.first(value) is not None)
            if wait_for(arrived, timeout=2):
                signal_ms = signals.first(value)
                to_event.append(clients.arrivals[value][0] - signal_ms)
                to_osc.append(osc.first(value) - signal_ms)
    finally:
        sensor.close()
    return to_event, to_osc


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the executable, built with automation")
    parser.add_argument("--seconds", type=float, default=60, help="the CPU and memory window")
    options = parser.parse_args()
    app = str(pathlib.Path(options.app).resolve())
    verdicts = Verdicts()
    port, osc_port = free_port(), free_udp_port()
    with tempfile.TemporaryDirectory(prefix="vantrel-feed-bench-") as logs, \
            OscArrivals(osc_port, "/avatar/parameters/HR") as osc, \
            LiveSession(app, logs, interval_ms=SILENT_INTERVAL_MS) as live:
        settings = {"osc": {"enabled": True, "host": "127.0.0.1", "port": osc_port,
                            "prefix": "/avatar/parameters/"},
                    "feed": {"enabled": True, "port": port, "allowedOrigins": []},
                    "textFile": {"enabled": False, "path": ""}}
        invoke = lambda name, args: live.session.call(  # noqa: E731
            f"window.__VANTREL_IPC__.invoke({json.dumps(name)}, {json.dumps(args)})")
        if "ok" not in invoke("set_output_settings", settings):
            raise RuntimeError("the feed and OSC could not be turned on")
        if not wait_for(lambda: invoke("get_output_state", {})["ok"]["feed"]["running"]):
            raise RuntimeError("the feed never ran")

        live.set_sensor_interval(50)
        time.sleep(2)
        alone = core_share_by_process(live.app_pid, min(30.0, options.seconds)).get(APP_PROCESS, 0)

        clients = EventClients(port, CLIENTS)
        try:
            if not wait_for(lambda: all(clients.events), timeout=30):
                raise RuntimeError(f"{clients.events.count(0)} clients got no event")
            memory_before = resident_kb(live.app_pid)
            loaded = core_share_by_process(live.app_pid, options.seconds).get(APP_PROCESS, 0)
            memory_after = resident_kb(live.app_pid)
            events_during = sum(clients.events)

            live.set_sensor_interval(SILENT_INTERVAL_MS)
            time.sleep(1)
            print(f"\nThe live feed, {CLIENTS} event-stream clients, and OSC:")
            with BusSignals(live.bluez.address) as signals:
                time.sleep(1)  # dbus-monitor is listening by then
                for rate_hz, samples in LATENCY_SAMPLES.items():
                    to_event, to_osc = sensor_to_outputs(live, signals, clients, osc, rate_hz,
                                                         samples)
                    for output, latencies in (("event", to_event), ("OSC message", to_osc)):
                        verdicts.note(f"  {rate_hz} Hz: {output}s read / sent",
                                      f"{len(latencies)} / {samples}")
                        verdicts.note(f"  {rate_hz} Hz: sensor to {output} p50",
                                      f"{percentile(latencies, 0.5):.2f} ms")
                        verdicts.check(f"{rate_hz} Hz: sensor to {output} p99",
                                       f"{percentile(latencies, 0.99):.2f} ms",
                                       f"<= {P99_BUDGET_MS:.0f} ms",
                                       len(latencies) == samples
                                       and percentile(latencies, 0.99) <= P99_BUDGET_MS)
            ended = sum(clients.ended)
        finally:
            clients.close()

    verdicts.note("app process at 20 Hz, feed on, no client", f"{alone:.2f} %")
    verdicts.note(f"app process at 20 Hz, {CLIENTS} clients, {options.seconds:.0f} s", f"{loaded:.2f} %")
    verdicts.check(f"what {CLIENTS} clients add to the app process", f"{loaded - alone:.2f} %",
                   f"<= {CPU_BUDGET_PERCENT:.0f} %", loaded - alone <= CPU_BUDGET_PERCENT)
    verdicts.note("events read by all clients in that window", str(events_during))
    growth = memory_after - memory_before
    verdicts.check("app resident memory growth over the window",
                   f"{memory_before} -> {memory_after} kB", f"<= {MEMORY_GROWTH_BUDGET_KB} kB",
                   growth <= MEMORY_GROWTH_BUDGET_KB)
    verdicts.check("clients cut off", str(ended), "0", ended == 0)
    return verdicts.exit_status()


if __name__ == "__main__":
    sys.exit(main())
