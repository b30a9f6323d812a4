"""A long live session, watched from outside: the real executable against the simulated BlueZ,
the sensor at 1 Hz with a stretch at 4 Hz in every half hour, the link dropped every 5 minutes
(the application reconnects by itself), the floating card shown (and hidden and shown again
between drops). Every minute it records, for the application and each of its processes,
anonymous memory, PSS, open descriptors and threads.

After a warm-up it fails when the application died, when any process's anonymous memory grew
more than 5 %, or when descriptors or threads grew. Figures go to standard output and to
soak.csv in the log folder.

    /usr/bin/python3 bench/soak/soak.py --app build-test/vantrel-desktop --minutes 30
"""

import argparse
import csv
import pathlib
import statistics
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import LiveSession  # noqa: E402
from core_dumps import allow_core_dumps, crash_stacks  # noqa: E402
from process_tree import tree_figures  # noqa: E402
from webdriver import WebDriverError, wait_for  # noqa: E402

SLOW_MS, FAST_MS = 1000, 250
DROP_EVERY_MIN = 5
# Between two drops the card is hidden and shown again, as a user tidying the screen would.
CARD_TOGGLE_AT = 2
GROWTH_LIMIT = 0.05


def sensor_interval(minute):
    """1 Hz, but 4 Hz from minute 10 to 20 of every half hour."""
    return FAST_MS if 10 <= minute % 30 < 20 else SLOW_MS


def slope_per_minute(points):
    """Least-squares slope of (minute, value) points."""
    if len(points) < 2:
        return 0.0
    xs, ys = zip(*points)
    mean_x, mean_y = statistics.fmean(xs), statistics.fmean(ys)
    spread = sum((x - mean_x) ** 2 for x in xs)
    return sum((x - mean_x) * (y - mean_y) for x, y in points) / spread if spread else 0.0


def settled_counts(values):
    """The most seen in the first quarter and the fewest in the last: worker pools come and go
    by one or two, a leak keeps the end above everything seen at the start."""
    quarter = max(1, len(values) // 4)
    return max(values[:quarter]), min(values[-quarter:])


class Soak:
    def __init__(self, live, minutes, warmup):
        self.live, self.minutes, self.warmup = live, minutes, warmup
        self.rows = []  # (minute, process, figures) for every process alive at each minute
        self.failures = []  # what ended the soak early
        self.reconnections = []
        self.processes = None  # the names of the processes seen at the start

    def run(self):
        start = time.monotonic()
        interval = SLOW_MS
        for minute in range(self.minutes + 1):
            self._wait_until(start + minute * 60)
            if not self._record(minute):
                return
            if minute == self.minutes:
                return
            try:
                if minute > 0 and minute % DROP_EVERY_MIN == 0:
                    self._drop_and_wait(minute)
                if minute % DROP_EVERY_MIN == CARD_TOGGLE_AT:
                    self._toggle_card(minute)
            except (WebDriverError, RuntimeError) as lost:
                self.failures.append(f"the pages stopped answering at minute {minute}: {lost}")
                return
            wanted = sensor_interval(minute)
            if wanted != interval:
                self.live.set_sensor_interval(wanted)
                interval = wanted

    def _wait_until(self, moment):
        while (left := moment - time.monotonic()) > 0:
            time.sleep(min(left, 5))

    def _record(self, minute):
        tree = tree_figures(self.live.app_pid)
        if self.processes is None:
            self.processes = set(tree)
        gone = sorted(self.processes - set(tree))
        if gone:
            self.failures.append(f"{', '.join(gone)} ended at minute {minute}")
            print(f"minute {minute:4}  gone: {', '.join(gone)}", flush=True)
            return False
        for name, found in sorted(tree.items()):
            self.rows.append((minute, name, found))
        summary = "  ".join(f"{name} anon {f.anonymous_kb // 1024} MB pss {f.pss_kb // 1024} MB "
                            f"fd {f.descriptors} thr {f.threads}" for name, f in tree.items())
        print(f"minute {minute:4}  {summary}", flush=True)
        return True

    def _drop_and_wait(self, minute):
        dropped = time.monotonic()
        self.live.drop_link()
        # The page needs a moment to see the drop before it can be live again.
        wait_for(lambda: not self.live.is_live(), timeout=10)
        back = wait_for(self.live.is_live, timeout=120)
        took = time.monotonic() - dropped
        self.reconnections.append((minute, back, took))
        print(f"minute {minute:4}  link dropped; {'back' if back else 'NOT back'} "
              f"after {took:.1f} s", flush=True)

    def _toggle_card(self, minute):
        self.live.set_card_shown(False)
        self.live.set_card_shown(True)
        print(f"minute {minute:4}  card hidden and shown again", flush=True)

    def verdict(self):
        """The failures found, as sentences; none means the soak ran clean."""
        failures = list(self.failures)
        failures += [f"the link did not come back after the drop at minute {minute}"
                     for minute, back, _ in self.reconnections if not back]
        for name in sorted({name for _, name, _ in self.rows}):
            series = [(minute, f) for minute, n, f in self.rows if n == name
                      and minute >= self.warmup]
            if len(series) < 2:
                continue
            first, last = series[0][1], series[-1][1]
            slope = slope_per_minute([(m, f.anonymous_kb) for m, f in series])
            # Growth along the fitted line, so one collection of the page's heap just before
            # the first or the last reading neither hides nor invents a trend.
            span = series[-1][0] - series[0][0]
            fitted_start = statistics.fmean(f.anonymous_kb for _, f in series) - slope * (
                statistics.fmean(m for m, _ in series) - series[0][0])
            growth = slope * span / max(fitted_start, 1)
            pss_slope = slope_per_minute([(m, f.pss_kb) for m, f in series])
            print(f"{name}: anonymous {first.anonymous_kb} -> {last.anonymous_kb} kB "
                  f"({growth:+.1%}), slope {slope:+.1f} kB/min; PSS slope {pss_slope:+.1f} "
                  f"kB/min; descriptors {first.descriptors} -> {last.descriptors}; threads "
                  f"{first.threads} -> {last.threads}")
            if growth > GROWTH_LIMIT:
                failures.append(f"{name}'s anonymous memory grew {growth:.1%} after warm-up")
            for what in ("descriptors", "threads"):
                start, end = settled_counts([getattr(f, what) for _, f in series])
                if end > start:
                    failures.append(f"{name}'s {what} grew (at most {start} early on, never "
                                    f"fewer than {end} at the end)")
        return failures

    def write_csv(self, path):
        with open(path, "w", newline="") as out:
            writer = csv.writer(out)
            writer.writerow(["minute", "process", "pid", "anonymous_kb", "pss_kb", "descriptors",
                             "threads"])
            for minute, name, f in self.rows:
                writer.writerow([minute, name, f.pid, f.anonymous_kb, f.pss_kb, f.descriptors,
                                 f.threads])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", required=True)
    parser.add_argument("--minutes", type=int, default=30)
    parser.add_argument("--warmup", type=int, default=5)
    parser.add_argument("--logs", default=None, help="folder for the app's log and soak.csv")
    options = parser.parse_args()
    if options.minutes <= options.warmup:
        parser.error("the soak must run longer than its warm-up")
    logs = pathlib.Path(options.logs or tempfile.mkdtemp(prefix="vantrel-soak-"))
    print(f"soak: {options.minutes} minutes, warm-up {options.warmup}; logs in {logs}", flush=True)
    allow_core_dumps()
    with LiveSession(options.app, logs, interval_ms=SLOW_MS) as live:
        soak = Soak(live, options.minutes, options.warmup)
        soak.run()
    soak.write_csv(logs / "soak.csv")
    failures = soak.verdict()
    for failure in failures:
        print(f"FAIL: {failure}")
    if failures:
        print(crash_stacks(logs))
    print("soak: clean" if not failures else "soak: failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
