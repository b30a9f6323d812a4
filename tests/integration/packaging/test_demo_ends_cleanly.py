"""`make demo` ends without tracebacks: when the application ends, the wrapper ends the simulated
BlueZ and its private bus, and neither leaves a Python traceback on the terminal; nor does the
simulator when its bus goes away under it."""

import os
import pathlib
import signal
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
SIMULATOR = ROOT / "tools" / "bluez_sim"
DEMO = SIMULATOR / "configs" / "demo.json"

# A client that keeps the simulator busy as the application does (discovery running, its RSSI
# timers firing), then ends, as the application does when it is closed.
CLIENT = """
import time, dbus, dbus.bus
bus = dbus.bus.BusConnection(__import__("os").environ["DBUS_SYSTEM_BUS_ADDRESS"])
bus.get_object("org.bluez", "/org/bluez/hci0").StartDiscovery(dbus_interface="org.bluez.Adapter1")
time.sleep(1.5)
"""


class TheDemo(unittest.TestCase):
    def test_ends_the_simulator_and_its_bus_quietly_once_the_application_ends(self):
        # Which of the simulator and its bus goes first was a race: several rounds show it.
        for round_number in range(5):
            with self.subTest(round=round_number):
                ended = subprocess.run(
                    [str(SIMULATOR / "with-simulated-bluez.sh"), str(DEMO),
                     "/usr/bin/python3", "-c", CLIENT],
                    capture_output=True, text=True, timeout=60)
                self.assertEqual(ended.returncode, 0, ended.stderr)
                self.assertNotIn("Traceback", ended.stderr)
                self.assertNotIn("Exception", ended.stderr)

    def test_the_simulator_ends_quietly_when_its_bus_goes_away(self):
        with tempfile.TemporaryDirectory(prefix="vantrel-demo-") as bus_dir:
            started = subprocess.run(
                ["dbus-daemon", "--session", f"--address=unix:dir={bus_dir}", "--fork",
                 "--print-address=1", "--print-pid=1"], capture_output=True, text=True,
                check=True)
            address, bus_pid = started.stdout.split()
            simulator = subprocess.Popen(
                ["/usr/bin/python3", str(SIMULATOR / "bluez_sim.py"), "--bus", address,
                 "--config", str(DEMO)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                text=True)
            try:
                self.assertIn("ready", simulator.stdout.readline())
                os.kill(int(bus_pid), signal.SIGTERM)
                _, errors = simulator.communicate(timeout=30)
            finally:
                if simulator.poll() is None:
                    simulator.kill()
                    simulator.communicate()
            self.assertEqual(simulator.returncode, 0, errors)
            self.assertEqual(errors, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
