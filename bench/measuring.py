"""What the benchmarks that drive the real executable share: the application started through
WebKitWebDriver against the simulated BlueZ and tray panel, what its process tree costs read from
/proc, order statistics, and figures printed beside their budgets.

Run with Debian's own interpreter (/usr/bin/python3): the simulator needs python3-dbus.
"""

import json
import os
import pathlib
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
# The simulator's and drivers' modules are imported from the source tree: leave no byte code.
sys.dont_write_bytecode = True
for folder in ("tools/e2e", "tools/bluez_sim", "tests/integration/tray_e2e"):
    sys.path.insert(0, str(ROOT / folder))

from Xlib import X, display, protocol  # noqa: E402
from desktop import visible_windows_of  # noqa: E402
from live_session import LiveSession  # noqa: E402
from process_tree import descendants, figures  # noqa: E402
from webdriver import wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
CARD_SIZE = (190, 104)


def cpu_seconds_by_process(pid):
    """User and system time used so far by the process and everything below it, in seconds,
    summed by process name (the application, its web process, its network process)."""
    used = {}
    for member in descendants(pid):
        try:
            fields = pathlib.Path(f"/proc/{member}/stat").read_text().rsplit(")", 1)[1].split()
            name = pathlib.Path(f"/proc/{member}/comm").read_text().strip()
        except OSError:
            continue
        used[name] = used.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / TICKS
    return used


def core_share_by_process(pid, seconds):
    """Share of one core, in percent, that each process of the tree used over the next
    `seconds` of wall time, by process name."""
    before, start = cpu_seconds_by_process(pid), time.monotonic()
    time.sleep(seconds)
    after, elapsed = cpu_seconds_by_process(pid), time.monotonic() - start
    return {name: 100 * (used - before.get(name, 0.0)) / elapsed for name, used in after.items()}


def core_share(pid, seconds):
    """Share of one core, in percent, that the whole tree used over the next `seconds`."""
    return sum(core_share_by_process(pid, seconds).values())


def tree_pss_kb_by_process(pid):
    """Proportional set size of the process and everything below it, summed by process name:
    shared pages count once over the tree, so the figures add up without double counting."""
    found = {}
    for member in descendants(pid):
        if (figures_of := figures(member)) is not None:
            found[figures_of.name] = found.get(figures_of.name, 0) + figures_of.pss_kb
    return found


def percentile(values, share):
    """The value below which `share` of the values lie (nearest rank)."""
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


class Verdicts:
    """Figures printed beside their budgets; remembers which budgets were missed."""

    def __init__(self):
        self.missed = []

    def check(self, label, figure, budget, held):
        print(f"  {label:<48} {figure:>16}   budget {budget:<14} {'met' if held else 'MISSED'}",
              flush=True)
        if not held:
            self.missed.append(label)

    def note(self, label, figure):
        print(f"  {label:<48} {figure:>16}", flush=True)

    def exit_status(self):
        print()
        if self.missed:
            print("missed: " + "; ".join(self.missed))
            return 1
        print("every budget held")
        return 0


class AppOnSimulatedBluez(LiveSession):
    """The application started through WebKitWebDriver on a simulated BlueZ holding the
    peripherals of `config` (a dictionary in the simulator's format) and a simulated tray panel,
    each on a private bus, working in `logs`: the live session's start, stopped once the main page
    shows the device pane, nothing connected and the floating card hidden as at start.

        with AppOnSimulatedBluez(app, config, logs) as running:
            running.session.click(".scan-button")
    """

    def __init__(self, app, config, logs):
        super().__init__(app, logs)
        # These peripherals take the place of the live session's own sensor.
        self._config.write_text(json.dumps(config))

    def _connect(self):
        if not wait_for(lambda: self.has(".scan-button"), timeout=30):
            raise RuntimeError("the main page shows no device pane")

    def _show_card(self):
        pass

    def has(self, selector):
        return self._has(selector)


def close_main_window(live):
    """Closes the main window as a window manager's close button does (WM_DELETE_WINDOW): with the
    simulated panel hosting the tray, the application keeps running with the card alone. Waits
    until only the card's window is left on the X server."""
    windows = visible_windows_of(live.app_pid)
    server = display.Display()
    try:
        sized = {window: server.create_resource_object("window", window).get_geometry()
                 for window in windows}
        [main] = [window for window, size in sized.items()
                  if (size.width, size.height) != CARD_SIZE]
        protocols, delete = server.intern_atom("WM_PROTOCOLS"), server.intern_atom("WM_DELETE_WINDOW")
        target = server.create_resource_object("window", main)
        target.send_event(protocol.event.ClientMessage(
            window=target, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        server.flush()
    finally:
        server.close()
    if not wait_for(lambda: visible_windows_of(live.app_pid) == [w for w in windows if w != main],
                    timeout=10):
        raise RuntimeError("the main window did not close to the tray")
