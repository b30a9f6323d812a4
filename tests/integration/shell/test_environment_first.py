"""The application sets the page engine's options in its environment before it starts any thread
(the single-instance claim starts GDBus's worker): a variable set while another thread reads the
environment is a race that can crash either. Watched by a preloaded library that counts the
threads started since main began at every such setenv."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tools" / "e2e"))
from webdriver import wait_for, test_main  # noqa: E402

APP = None
OPTIONS = ("JSC_useJIT", "JSC_largeHeapSize")


class TheEnvironment(unittest.TestCase):
    def test_is_set_before_the_application_starts_a_thread(self):
        env = {key: value for key, value in os.environ.items() if key not in OPTIONS}
        env["LD_PRELOAD"] = os.environ["VANTREL_ENVIRONMENT_WATCH"]
        with tempfile.TemporaryFile() as log:
            app = subprocess.Popen([APP], stderr=log, stdout=log, env=env)
            watched = lambda: [line for line in (log.seek(0) or log.read()).decode().splitlines()
                               if line.startswith("[environment-watch]")]
            try:
                self.assertTrue(wait_for(lambda: len(watched()) == len(OPTIONS), timeout=30),
                                watched())
            finally:
                app.terminate()
                app.wait(timeout=15)
            self.assertEqual(watched(), [f"[environment-watch] {name} set after 0 thread(s) started"
                                         for name in OPTIONS])


if __name__ == "__main__":
    test_main(sys.modules[__name__])
