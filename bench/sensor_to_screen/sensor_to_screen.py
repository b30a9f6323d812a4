"""How long a heart-rate sample takes from the sensor to the screen: the real executable live
against the simulated BlueZ on a virtual display, with the floating card shown; the benchmark
sends every notification itself and times it until the main window's readout and the card show
the value.

For each rate (1 Hz and 20 Hz, 200 samples each) and each window, and then at 1 Hz with the main
window closed to the tray and the card alone (as people play and stream), it prints, as p50 and
p99:
- "changed": the simulator's emission to the readout's text changing in the page; budget p99 at
  most 16 ms in every run and window;
- "painted": to the end of the page's next rendering update after that change (the style, layout
  and paint of the frame that holds the new value, in the web process); budget p99 at most two
  display intervals (34 ms) in the main window, and in the card when it is alone. Handing the
  painted frame to the X server is not included;
- "delivered" (a diagnosis): to the sample's event reaching a listener the benchmark adds to the
  page, which runs after the page's own.
It also counts samples never shown (dropped) and shown after a later one (reordered), either of
which fails it, and samples shown but never painted: a later one took their place before the next
frame, which tells of frames slower than the samples rather than of a sample lost.

The clocks. The benchmark stamps each emission with time.time() just before it asks the simulator
to notify; the simulator emits the signal while answering, so the true emission lies between that
stamp and the answer: a figure overstates by at most the request's round trip (printed). The page
stamps with performance.timeOrigin + performance.now(): both read the kernel's wall clock on the
same machine, which keeps pace with the monotonic clock unless it is stepped; the page engine
counts whole milliseconds, so page stamps carry up to 1 ms of rounding. The benchmark checks
both: a step of the host's wall clock during a run, or a page clock away from the host's by more
than the exchange that read it, makes the run invalid (exit 2).

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/sensor_to_screen/sensor_to_screen.py --app build-test/vantrel-desktop
"""

import argparse
import contextlib
import dataclasses
import pathlib
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from measuring import Verdicts, close_main_window, percentile  # noqa: E402
from live_session import SENSOR, LiveSession  # noqa: E402
import dbus  # noqa: E402
import dbus.bus  # noqa: E402
import simctl  # noqa: E402

SAMPLES = 200
RATES_HZ = (1, 20)
CHANGED_P99_MS = 16.0
PAINTED_P99_MS = 34.0
CARD_ALONE = "1 Hz, the main window closed to the tray"
# The sensor's own stream stays silent: every sample on screen is one the benchmark sent.
SILENT_INTERVAL_MS = 3_600_000
# Values repeat only after this many samples, and each differs from the one before it, so every
# sample changes the readout's text and a value names its sample within any run of this length.
VALUE_CYCLE = 80
FIRST_VALUE = 60
VALUE_STRIDE = 37
# A page stamp this far before the emission stamp is a clock that disagrees, not a fast page.
CLOCK_TOLERANCE_MS = 5.0
SETTLE_S = 2.0

READOUTS = {"main window": ("index", ".hero-value"),
            "floating card": ("floating", ".floating-bpm strong")}

# Installed in a window's page: stamps every change of the readout's text, the end of the next
# rendering update after it, and every sample event as it reaches the page's script.
WATCH = """
const [selector, done] = arguments;
const target = document.querySelector(selector);
if (!target) return done({error: `nothing matches ${selector}`});
const clock = () => performance.timeOrigin + performance.now();
window.__screenWatch?.stop();
const watch = {target, shown: [], delivered: []};
const observer = new MutationObserver(() => {
  const entry = {text: target.textContent, changed: clock(), painted: null};
  watch.shown.push(entry);
  requestAnimationFrame(() => {
    if (target.textContent !== entry.text) return;  // a later sample took its place first
    // The frame's style, layout and paint run after the animation-frame callbacks; a task
    // queued from here runs once they are done.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { entry.painted = clock(); channel.port1.close(); };
    channel.port2.postMessage(null);
  });
});
observer.observe(target, {characterData: true, childList: true, subtree: true});
const unlisten = window.__VANTREL_IPC__.listen('ble://heart-rate',
  (sample) => watch.delivered.push({text: String(sample.bpm), changed: clock()}));
watch.stop = () => { observer.disconnect(); unlisten(); };
window.__screenWatch = watch;
done({ok: true});
"""
COLLECT = """
const done = arguments[0];
const watch = window.__screenWatch;
watch.stop();
done({shown: watch.shown, delivered: watch.delivered, attached: watch.target.isConnected});
"""
PAGE_CLOCK = "const done = arguments[0]; done(performance.timeOrigin + performance.now());"


def value_of(index):
    return FIRST_VALUE + (index * VALUE_STRIDE) % VALUE_CYCLE


@dataclasses.dataclass
class Emission:
    value: int
    sent_ms: float
    answered_ms: float


class Sensor:
    """Sends heart-rate notifications through the simulator's control interface on a connection
    of its own, so each emission costs one round trip and no set-up."""

    def __init__(self, bus_address):
        self._bus = dbus.bus.BusConnection(bus_address)
        self._control = self._bus.get_object(simctl.CONTROL_NAME, simctl.CONTROL_PATH,
                                             introspect=False)

    def notify(self, value):
        sent = time.time()
        self._control.Notify(SENSOR, dbus.ByteArray(bytes([0x00, value])), "",
                             dbus_interface=simctl.CONTROL)
        return Emission(value, sent * 1000, time.time() * 1000)

    def close(self):
        self._bus.close()


def emit_at_rate(sensor, rate_hz, first_index):
    """SAMPLES emissions on a fixed schedule (a late one does not push the next ones back)."""
    emissions, start = [], time.monotonic() + 0.5
    for k in range(SAMPLES):
        time.sleep(max(0.0, start + k / rate_hz - time.monotonic()))
        emissions.append(sensor.notify(value_of(first_index + k)))
    return emissions


def name_emission(stamp, emissions):
    """The emission behind a stamped text: among those with that value, the one that came last
    before the stamp. Returns (its index, milliseconds from it to the stamp), or None."""
    candidates = [(stamp["changed"] - e.sent_ms, k) for k, e in enumerate(emissions)
                  if str(e.value) == stamp["text"]
                  and stamp["changed"] - e.sent_ms > -CLOCK_TOLERANCE_MS]
    if not candidates:
        return None
    latency, index = min(candidates)
    return index, latency


@dataclasses.dataclass
class WindowFigures:
    changed_ms: list
    painted_ms: list
    delivered_ms: list
    dropped: int
    reordered: int
    never_painted: int
    not_delivered: int
    strangers: int


def window_figures(record, emissions):
    """What one window's page recorded, against what was sent."""
    changed, painted = {}, []
    reordered, unpainted, strangers, latest = 0, 0, 0, -1
    for stamp in record["shown"]:
        named = name_emission(stamp, emissions)
        if named is None:
            strangers += 1
            continue
        index, latency = named
        if index < latest:
            reordered += 1
        latest = max(latest, index)
        changed[index] = latency
        if stamp["painted"] is None:
            unpainted += 1
        else:
            painted.append(stamp["painted"] - emissions[index].sent_ms)
    delivered = [named for stamp in record["delivered"]
                 if (named := name_emission(stamp, emissions)) is not None]
    return WindowFigures(
        changed_ms=list(changed.values()), painted_ms=painted,
        delivered_ms=[latency for _, latency in delivered],
        dropped=len(emissions) - len(changed), reordered=reordered,
        never_painted=unpainted,
        not_delivered=len(emissions) - len({index for index, _ in delivered}),
        strangers=strangers)


def wall_minus_monotonic_s():
    """The wall clock's lead over the monotonic clock. A pause between the two reads only makes
    it look smaller, so the largest of a few readings is the truest."""
    return max(time.time() - time.monotonic() for _ in range(5))


class ClockCheck:
    """The host's wall clock must not be stepped during a run (its lead over the monotonic clock
    stays put), and each page's clock must read as the host's within the exchange that read it."""

    def __init__(self):
        self.lead_s = wall_minus_monotonic_s()
        self.problems = []

    def page_agrees(self, session, window):
        before = time.time() * 1000
        page = session.run(PAGE_CLOCK)
        after = time.time() * 1000
        away, bound = page - (before + after) / 2, (after - before) / 2 + 1.0
        if abs(away) > bound:
            self.problems.append(f"the {window}'s clock is {away:+.1f} ms from the host's"
                                 f" (read within {bound:.1f} ms)")

    def host_not_stepped(self):
        step_ms = 1000 * abs(wall_minus_monotonic_s() - self.lead_s)
        if step_ms > 1.0:
            self.problems.append(f"the host's wall clock was stepped by {step_ms:.1f} ms")


class Run:
    """One rate: the watches installed in both windows, the samples sent, the records read."""

    def __init__(self, live, windows, sensor):
        self.session, self.windows, self.sensor = live.session, windows, sensor
        self.main = self.session.current_window()

    @contextlib.contextmanager
    def _inside(self, window):
        self.session.switch_to(self.windows[window])
        try:
            yield
        finally:
            self.session.switch_to(self.main)

    def measure(self, rate_hz, first_index, clocks, watched=tuple(READOUTS)):
        for window in watched:
            selector = READOUTS[window][1]
            with self._inside(window):
                installed = self.session.run(WATCH, selector)
                if "error" in installed:
                    raise RuntimeError(f"{window}: {installed['error']}")
                clocks.page_agrees(self.session, window)
        emissions = emit_at_rate(self.sensor, rate_hz, first_index)
        time.sleep(SETTLE_S)
        clocks.host_not_stepped()
        figures = {}
        for window in watched:
            with self._inside(window):
                record = self.session.run(COLLECT)
            if not record["attached"]:
                raise RuntimeError(f"the {window}'s readout was replaced while watched")
            figures[window] = window_figures(record, emissions)
        round_trips = [e.answered_ms - e.sent_ms for e in emissions]
        return figures, round_trips


def find_windows(session):
    """The handles of the windows whose pages show the readouts, by name."""
    main, found = session.current_window(), {}
    try:
        for handle in session.windows():
            session.switch_to(handle)
            view = session.call("new URLSearchParams(location.search).get('view') ?? 'index'")
            for window, (wanted, _) in READOUTS.items():
                if view.get("ok") == wanted:
                    found[window] = handle
    finally:
        session.switch_to(main)
    missing = set(READOUTS) - set(found)
    if missing:
        raise RuntimeError(f"no window shows the {', '.join(sorted(missing))}")
    return found


def spread(values):
    if not values:
        return "none"
    return f"{statistics.median(values):.1f} / {percentile(values, 0.99):.1f}"


def report(results, clocks):
    verdicts = Verdicts()
    for run, (figures, round_trips) in results.items():
        print(f"\n{SAMPLES} samples at {run}, ms from the simulator's emission, p50 / p99"
              f" (emission stamped before a request whose round trip is {spread(round_trips)}):")
        for window, found in figures.items():
            verdicts.check(f"{window}: text changed", spread(found.changed_ms),
                           f"p99 <= {CHANGED_P99_MS:.0f}", p99_within(found.changed_ms, CHANGED_P99_MS))
            painted = f"{window}: painted"
            if window == "main window" or run == CARD_ALONE:
                verdicts.check(painted, spread(found.painted_ms), f"p99 <= {PAINTED_P99_MS:.0f}",
                               p99_within(found.painted_ms, PAINTED_P99_MS))
            else:
                verdicts.note(painted, spread(found.painted_ms))
            verdicts.note(f"{window}: event delivered to the page", spread(found.delivered_ms))
            verdicts.check(f"{window}: dropped / reordered", f"{found.dropped} / {found.reordered}",
                           "none", found.dropped + found.reordered == 0)
            verdicts.note(f"{window}: shown but never painted", str(found.never_painted))
            if found.not_delivered or found.strangers:
                verdicts.note(f"{window}: events missing / texts never sent",
                              f"{found.not_delivered} / {found.strangers}")
    if clocks.problems:
        print("\nthe run is invalid: " + "; ".join(clocks.problems))
        return 2
    return verdicts.exit_status()


def p99_within(values, budget_ms):
    return bool(values) and percentile(values, 0.99) <= budget_ms


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the executable, built with automation")
    options = parser.parse_args()
    app = str(pathlib.Path(options.app).resolve())
    results, clocks = {}, ClockCheck()
    with tempfile.TemporaryDirectory(prefix="vantrel-sensor-to-screen-") as logs:
        with LiveSession(app, logs, interval_ms=SILENT_INTERVAL_MS) as live:
            sensor = Sensor(live.bluez.address)
            try:
                run = Run(live, find_windows(live.session), sensor)
                for number, rate_hz in enumerate(RATES_HZ):
                    print(f"sending {SAMPLES} samples at {rate_hz} Hz...", flush=True)
                    results[f"{rate_hz} Hz"] = run.measure(rate_hz, number * SAMPLES, clocks)
                print(f"sending {SAMPLES} samples at 1 Hz to the card alone...", flush=True)
                close_main_window(live)
                # The main window's page went with it: the card's is the one to come back to.
                run.main = run.windows["floating card"]
                results[CARD_ALONE] = run.measure(1, len(RATES_HZ) * SAMPLES, clocks,
                                                  watched=("floating card",))
            finally:
                sensor.close()
    return report(results, clocks)


if __name__ == "__main__":
    sys.exit(main())
