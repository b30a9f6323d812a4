"""What the app costs the whole process tree (application, page and network processes) as people
use it, as share of one core over a window of wall time, through the real executable against the
simulated BlueZ on a virtual display, painted on the CPU as on machines without a GPU:

- live at 1 Hz with the main window and the floating card shown, then the same with every
  animation of the main page paused from a script (the difference is what the motion costs);
- live at 1 Hz with the main window closed to the tray and the card shown, as while playing or
  streaming;
- scanning among 20 advertisers, then the same with the animations paused.

It fails when live or scanning uses more than its budget.

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/page/animation_cpu.py --app build-test/vantrel-desktop
"""

import argparse
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from measuring import AppOnSimulatedBluez, Verdicts, close_main_window, core_share  # noqa: E402
from live_session import LiveSession  # noqa: E402
from webdriver import wait_for  # noqa: E402

LIVE_BUDGET = 8.0
CARD_ALONE_BUDGET = 2.0
SCANNING_BUDGET = 6.0
ADVERTISERS = 20
# The page polls a scan for 30 s; each window stays inside one scan.
SCAN_WINDOW_S = 25

# The page told that its window is hidden stops every animation it runs, as it does for real.
PAUSE_ANIMATIONS = ("(Object.defineProperty(document, 'hidden', { value: true, configurable: true }),"
                    " document.dispatchEvent(new Event('visibilitychange')), true)")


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
        close_main_window(live)
        time.sleep(3)
        card_alone = core_share(live.app_pid, seconds)
        print(f"live, the card alone: {card_alone:.1f} %", flush=True)
    return running, paused, card_alone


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
    with AppOnSimulatedBluez(app, advertisers_config(), logs / "scanning") as scanning:
        running = scanning_share(scanning.session, scanning.app_pid, seconds, pause=False)
        print(f"scanning: {running:.1f} %", flush=True)
        paused = scanning_share(scanning.session, scanning.app_pid, seconds / 2, pause=True)
        print(f"scanning, animations paused: {paused:.1f} %", flush=True)
    return running, paused


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    app = str(pathlib.Path(args.app).resolve())
    with tempfile.TemporaryDirectory(prefix="animation-cpu-") as folder:
        logs = pathlib.Path(folder)
        live, live_paused, card_alone = measure_live(app, logs, args.seconds)
        scanning, scanning_paused = measure_scanning(app, logs, args.seconds)

    print(f"\nProcess tree CPU, share of one core, over {args.seconds:.0f} s:")
    verdicts = Verdicts()
    verdicts.check("live at 1 Hz, main window closed to the tray, card shown",
                   f"{card_alone:.1f} %", f"<= {CARD_ALONE_BUDGET} %", card_alone <= CARD_ALONE_BUDGET)
    for label, share, paused, budget in (
            ("live at 1 Hz, main window and card shown", live, live_paused, LIVE_BUDGET),
            (f"scanning among {ADVERTISERS} advertisers", scanning, scanning_paused,
             SCANNING_BUDGET)):
        verdicts.check(label, f"{share:.1f} %", f"<= {budget} %", share <= budget)
        verdicts.note("  with every animation paused", f"{paused:.1f} %")
        verdicts.note("  so the motion costs", f"{share - paused:+.1f} %")
    return verdicts.exit_status()


if __name__ == "__main__":
    sys.exit(main())
