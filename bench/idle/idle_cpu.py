"""What the application costs while nobody uses it: the whole process tree (application, web
process, network process) as share of one core over a window of wall time, left on the device
list with no scan running, through the real executable against the simulated BlueZ on a virtual
display, painted on the CPU as on machines without a GPU. Nothing touches the page while it is
measured.

It fails when the tree uses more than 1 % of one core.

    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \\
        /usr/bin/python3 bench/idle/idle_cpu.py --app build-test/vantrel-desktop
"""

import argparse
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from measuring import AppOnSimulatedBluez, Verdicts, core_share_by_process  # noqa: E402
from live_session import sensor_config  # noqa: E402
from webdriver import wait_for  # noqa: E402

BUDGET_PERCENT = 1.0
# Start-up work (the page's first layout, fonts, the adapter's first answers) is over by then.
SETTLE_S = 5
NOT_SCANNING = '.scan-well[data-scanning="false"]'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--app", required=True, help="the executable, built with automation")
    parser.add_argument("--seconds", type=float, default=60)
    options = parser.parse_args()
    app = str(pathlib.Path(options.app).resolve())
    with tempfile.TemporaryDirectory(prefix="vantrel-idle-cpu-") as logs:
        # A sensor in range that nobody scans for: BlueZ stays quiet as it would.
        with AppOnSimulatedBluez(app, sensor_config(1000), logs) as idle:
            if not wait_for(lambda: idle.has(NOT_SCANNING), timeout=30):
                raise RuntimeError("the device list never settled without a scan")
            time.sleep(SETTLE_S)
            shares = core_share_by_process(idle.app_pid, options.seconds)
            still_idle = idle.has(NOT_SCANNING)

    total = sum(shares.values())
    print(f"\nIdle on the device list, share of one core, over {options.seconds:.0f} s:")
    verdicts = Verdicts()
    for name, share in sorted(shares.items(), key=lambda item: -item[1]):
        verdicts.note(f"  {name}", f"{share:.2f} %")
    verdicts.check("process tree idle on the device list", f"{total:.2f} %",
                   f"<= {BUDGET_PERCENT:.0f} %", total <= BUDGET_PERCENT)
    verdicts.check("no scan started while measured", "none" if still_idle else "a scan",
                   "none", still_idle)
    return verdicts.exit_status()


if __name__ == "__main__":
    sys.exit(main())
