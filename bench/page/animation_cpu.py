"""What the pages' motion costs the whole process tree (application, page and network processes),
as share of one core over a window of wall time, through the real executable against the
simulated BlueZ on a virtual display, painted on the CPU as on machines without a GPU:

- live at 1 Hz with the floating card shown, then the same with every animation of the main page
  paused from a script (the difference is what the motion costs);
- scanning among 20 advertisers, then the same with the animations paused.

It fails when live or scanning uses more than its budget.

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/page/animation_cpu.py --app build-test/vantrel-desktop
"""

import argparse
import json
import os
import pathlib
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import LiveSession  # noqa: E402
from private_bluez import PrivateBluez  # noqa: E402
from process_tree import descendants  # noqa: E402
from webdriver import Session, wait_for  # noqa: E402
from desktop import SimulatedPanel, end_application  # noqa: E402

LIVE_BUDGET = 3.0
SCANNING_BUDGET = 5.0
ADVERTISERS = 20
# The page polls a scan for 30 s; each window stays inside one scan.
SCAN_WINDOW_S = 25
TICKS = os.sysconf("SC_CLK_TCK")

PAUSE_ANIMATIONS = "(document.getAnimations().forEach((animation) => animation.pause()), true)"


def tree_cpu_seconds(pid):
    """User and system time of the process and everything below it, in seconds."""
    total = 0
    for member in descendants(pid):
        try:
            fields = pathlib.Path(f"/proc/{member}/stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])
    return total / TICKS


def core_share(pid, seconds):
    """Share of one core, in percent, that the tree used over the next `seconds`."""
    before, start = tree_cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (tree_cpu_seconds(pid) - before) / (time.monotonic() - start)


def advertisers_config():
    """Peripherals that only advertise, their signal moving every second."""
    return {"peripherals": [
        {"address": f"AD:00:00:00:00:{i:02X}", "name": f"Tag {i}", "rssi": -50 - i,
         "rssi_jitter": 4, "advertise": "none"}
        for i in range(ADVERTISERS)]}


def measure_live(app, logs, seconds):
    with LiveSession(app, logs / "live") as live:
        time.sleep(3)
        running = core_share(live.app_pid, seconds)
        print(f"live: {running:.1f} %", flush=True)
        live.session.call(PAUSE_ANIMATIONS)
        paused = core_share(live.app_pid, seconds / 2)
        print(f"live, animations paused: {paused:.1f} %", flush=True)
    return running, paused


def scanning_share(session, pid, seconds, pause):
    """Scans in windows until `seconds` of scanning are measured; the mean share."""
    measured, used = 0.0, 0.0
    while measured < seconds:
        if not wait_for(lambda: session.call(
                "!!document.querySelector('.scan-well[data-scanning=\"false\"]')")["ok"],
                timeout=40):
            raise RuntimeError("the scan button never came back")
        session.click(".scan-button")
        time.sleep(2)
        if pause:
            session.call(PAUSE_ANIMATIONS)
        window = min(SCAN_WINDOW_S, seconds - measured)
        used += core_share(pid, window) * window
        measured += window
    return used / measured


def measure_scanning(app, logs, seconds):
    logs = logs / "scanning"
    logs.mkdir(parents=True, exist_ok=True)
    config = logs / "advertisers.json"
    config.write_text(json.dumps(advertisers_config()))
    bluez, panel, session, pid = PrivateBluez(config), SimulatedPanel(), None, None
    try:
        panel.start_watcher()
        env = {**panel.env(), "DBUS_SYSTEM_BUS_ADDRESS": bluez.address}
        session = Session(app, logs / "app.log", env=env, cwd=logs)
        pid = session.application_pid()
        session.wait_for_page()
        running = scanning_share(session, pid, seconds, pause=False)
        print(f"scanning: {running:.1f} %", flush=True)
        paused = scanning_share(session, pid, seconds / 2, pause=True)
        print(f"scanning, animations paused: {paused:.1f} %", flush=True)
    finally:
        if session is not None:
            session.close()
        if pid is not None:
            end_application(pid)
        panel.stop()
        bluez.stop()
    return running, paused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    app = str(pathlib.Path(args.app).resolve())
    with tempfile.TemporaryDirectory(prefix="animation-cpu-") as folder:
        logs = pathlib.Path(folder)
        live, live_paused = measure_live(app, logs, args.seconds)
        scanning, scanning_paused = measure_scanning(app, logs, args.seconds)

    print(f"\nProcess tree CPU, share of one core, over {args.seconds:.0f} s:")
    verdicts = []
    for label, share, paused, budget in (
            ("live at 1 Hz, floating card shown", live, live_paused, LIVE_BUDGET),
            (f"scanning among {ADVERTISERS} advertisers", scanning, scanning_paused,
             SCANNING_BUDGET)):
        met = share <= budget
        verdicts.append(met)
        print(f"  {label:40} {share:5.1f} % (budget {budget} %: {'met' if met else 'MISSED'});"
              f" animations paused {paused:.1f} %, motion {share - paused:+.1f} %")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
