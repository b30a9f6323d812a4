"""A couple of minutes live at 20 Hz through the real executable, with the floating card shown:
the application is still there at the end, still answers the bridge with the sensor's latest
value, and wrote no sanitizer report (in a sanitizer build) on the way."""

import os
import pathlib
import re
import shutil
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import SENSOR, LiveSession  # noqa: E402  (puts the desktop helpers on the path)
from core_dumps import allow_core_dumps, crash_stacks  # noqa: E402
from desktop import is_running  # noqa: E402
from process_tree import page_process_of  # noqa: E402
from webdriver import test_main  # noqa: E402

APP = None
LIVE_SECONDS = float(os.environ.get("VANTREL_LIVE_SECONDS", "120"))
SANITIZER_REPORT = re.compile(rb"ERROR: (Address|Leak|Thread|UndefinedBehavior)Sanitizer|"
                              rb"runtime error:|\[ui-thread\]|pas panic")


def has_gpu():
    """A GPU offers a render node; without one, OpenGL is Mesa's software rasteriser."""
    devices = pathlib.Path("/dev/dri")
    return devices.is_dir() and any(d.name.startswith("renderD") for d in devices.iterdir())


def software_rasteriser_threads(pid):
    """The threads Mesa's software rasteriser starts once something draws through it."""
    return [name for task in pathlib.Path(f"/proc/{pid}/task").iterdir()
            if (name := (task / "comm").read_text().strip()).startswith("llvmpipe")]


def last_words(app_log, count=30):
    """The application's last log lines but the pages' own chatter: why it stopped answering."""
    lines = [line for line in app_log.read_text(errors="replace").splitlines()
             if "[frontend-debug]" not in line]
    return "the application's last lines:\n" + "\n".join(lines[-count:])


class AWhileLive(unittest.TestCase):
    def test_the_application_lives_through_minutes_at_20_hz_with_the_card_shown(self):
        logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-live-"))
        self.addCleanup(shutil.rmtree, logs, ignore_errors=True)
        allow_core_dumps()
        try:
            with LiveSession(APP, logs, interval_ms=50) as live:
                first = live.latest_sample()["ok"]
                if not has_gpu():
                    # Mesa's software rasteriser ended the page process after minutes live.
                    self.assertEqual(software_rasteriser_threads(page_process_of(live.app_pid)),
                                     [], "the pages are drawn through software OpenGL")
                deadline = time.monotonic() + LIVE_SECONDS
                while time.monotonic() < deadline:
                    self.assertTrue(is_running(live.app_pid), "the application died")
                    time.sleep(5)
                self.assertTrue(is_running(live.app_pid), "the application died")
                self.assertTrue(live.is_live(), live.state())
                last = live.latest_sample()["ok"]
                self.assertEqual(last["device_id"], SENSOR)
                self.assertGreater(last["timestamp_ms"], first["timestamp_ms"])
        except Exception as failure:
            raise AssertionError(f"{failure}\n{last_words(logs / 'app.log')}\n"
                                 f"{crash_stacks(logs)}") from failure
        report = SANITIZER_REPORT.search(live.app_log.read_bytes())
        self.assertIsNone(report, report and report.group(0))


if __name__ == "__main__":
    test_main(sys.modules[__name__])
