"""The process ends cleanly when asked to, whether by Ctrl+C or by the session's end."""

import pathlib
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from webdriver import wait_for, test_main  # noqa: E402

APP = None


class TheProcessEndsWhenAsked(unittest.TestCase):
    def test_sigint_and_sigterm_end_the_event_loop_with_status_zero(self):
        for stop in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=stop.name), tempfile.TemporaryFile() as log:
                app = subprocess.Popen([APP], stderr=log, stdout=log)
                try:
                    started = wait_for(lambda: b"[frontend-debug] App route decision" in
                                       (log.seek(0) or log.read()), timeout=30)
                    self.assertTrue(started, "the main page never started")
                    app.send_signal(stop)
                    self.assertEqual(app.wait(timeout=15), 0)
                finally:
                    if app.poll() is None:
                        app.kill()


if __name__ == "__main__":
    test_main(sys.modules[__name__])
