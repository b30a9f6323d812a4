"""The application's start and memory held against a floor: a bare GTK 3 + WebKitGTK program with
three related web views (three_views_floor, built beside this benchmark), on the same virtual
display, buses and machine.

- Start-up: from launch to the X server mapping the first top-level window (timed by first_map,
  the same criterion for both), the application and the floor started in turn, a pair at a time,
  after one pair that warms the caches. The budget holds the median of the pairs' ratios, which
  stays meaningful while the machine's speed drifts.
- Memory: the proportional set size of each program's whole process tree (program, web process,
  network process) once it has settled: the application live against the simulated sensor with
  the floating card shown, the floor with its three pages loaded.

It prints every figure with its budget and exits with 1 when one is missed.

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/startup/startup.py --app build-test/vantrel-desktop \\
            --floor build-test/bench/startup/three_views_floor \\
            --first-map build-test/bench/startup/first_map
"""

import argparse
import contextlib
import json
import pathlib
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from measuring import Verdicts, tree_pss_kb_by_process  # noqa: E402
from desktop import SimulatedPanel, end  # noqa: E402
from live_session import LiveSession, sensor_config  # noqa: E402
from private_bluez import PrivateBluez  # noqa: E402

START_RATIO_BUDGET = 1.1
PSS_RATIO_BUDGET = 1.15
PAIRS = 20
WARM_UP_PAIRS = 1
# Long enough for the pages' start-up work and the first collections to be over.
SETTLE_S = 10
PSS_READINGS = 3


def time_to_first_window(first_map, program, env):
    """Milliseconds from launch to the program's first window on the X server."""
    timed = subprocess.run([first_map, program], env=env, capture_output=True, text=True)
    if timed.returncode != 0:
        raise RuntimeError(f"{program} did not show a window: {timed.stderr.strip()}")
    return float(timed.stdout)


@contextlib.contextmanager
def simulated_buses(logs):
    """The environment of a desktop with a sensor in range: the simulated BlueZ on the system
    bus, the simulated tray panel on the session bus."""
    logs.mkdir(parents=True, exist_ok=True)
    config = logs / "bluez.json"
    config.write_text(json.dumps(sensor_config(1000)))
    bluez = PrivateBluez(config)
    panel = SimulatedPanel()
    try:
        panel.start_watcher()
        yield {**panel.env(), "DBUS_SYSTEM_BUS_ADDRESS": bluez.address}
    finally:
        panel.stop()
        bluez.stop()


def time_starts(app, floor, first_map, env):
    """(application ms, floor ms) for each pair, the warm-up pairs left out."""
    pairs = []
    for number in range(WARM_UP_PAIRS + PAIRS):
        pair = (time_to_first_window(first_map, app, env),
                time_to_first_window(first_map, floor, env))
        if number >= WARM_UP_PAIRS:
            pairs.append(pair)
            print(f"  pair {len(pairs)}: application {pair[0]:.0f} ms, floor {pair[1]:.0f} ms",
                  flush=True)
    return pairs


def settled_pss(pid):
    """A few readings of the tree's PSS by process, a second apart, once it settled: the reading
    whose total is the median."""
    time.sleep(SETTLE_S)
    readings = []
    for _ in range(PSS_READINGS):
        readings.append(tree_pss_kb_by_process(pid))
        time.sleep(1)
    return sorted(readings, key=lambda reading: sum(reading.values()))[len(readings) // 2]


def floor_pss(floor, env):
    program = subprocess.Popen([floor], env=env, stdout=subprocess.PIPE, text=True)
    try:
        ready, _, _ = select.select([program.stdout], [], [], 60)
        if not ready or program.stdout.readline().strip() != "loaded":
            raise RuntimeError("the floor never loaded its three pages")
        return settled_pss(program.pid)
    finally:
        end(program)


def application_pss(app, logs):
    with LiveSession(app, logs) as live:
        return settled_pss(live.app_pid)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the executable, built with automation")
    parser.add_argument("--floor", required=True, help="the three_views_floor executable")
    parser.add_argument("--first-map", required=True, help="the first_map executable")
    options = parser.parse_args()
    app, floor, first_map = (str(pathlib.Path(p).resolve())
                             for p in (options.app, options.floor, options.first_map))
    with tempfile.TemporaryDirectory(prefix="vantrel-startup-") as folder:
        logs = pathlib.Path(folder)
        with simulated_buses(logs / "starts") as env:
            print(f"timing {PAIRS} starts of each, in turn...", flush=True)
            pairs = time_starts(app, floor, first_map, env)
            print("measuring the memory of each...", flush=True)
            floor_memory = floor_pss(floor, env)
        app_memory = application_pss(app, logs / "live")

    verdicts = Verdicts()
    print(f"\nStart-up, launch to the first window mapped, median of {PAIRS}:")
    verdicts.note("application", f"{statistics.median(a for a, _ in pairs):.0f} ms")
    verdicts.note("floor: GTK + WebKitGTK, three related views",
                  f"{statistics.median(f for _, f in pairs):.0f} ms")
    start_ratio = statistics.median(a / f for a, f in pairs)
    verdicts.check("application / floor (median of the pairs)", f"{start_ratio:.3f}x",
                   f"<= {START_RATIO_BUDGET}x", start_ratio <= START_RATIO_BUDGET)
    print("\nProportional set size of the process tree, settled:")
    for label, by_process in (("application, live, floating card shown", app_memory),
                              ("floor, three pages loaded", floor_memory)):
        verdicts.note(label, f"{sum(by_process.values()) / 1024:.1f} MB")
        for name, kb in sorted(by_process.items(), key=lambda item: -item[1]):
            verdicts.note(f"  {name}", f"{kb / 1024:.1f} MB")
    pss_ratio = sum(app_memory.values()) / sum(floor_memory.values())
    verdicts.check("application / floor", f"{pss_ratio:.3f}x", f"<= {PSS_RATIO_BUDGET}x",
                   pss_ratio <= PSS_RATIO_BUDGET)
    return verdicts.exit_status()


if __name__ == "__main__":
    sys.exit(main())
