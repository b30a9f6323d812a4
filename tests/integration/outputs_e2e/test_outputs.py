"""The outputs through the real executable: turned on with "set_output_settings" from its main
page, they follow a live link to the simulated BlueZ's chest strap. An OSC receiver started by the
test (liblo's oscdump) checks the parameters' names, types and values and that every RR interval
sent became one beat; the text file is read back from the disk.

The simulated sensors send nothing on their own: every value was sent by the test.
"""

import json
import os
import pathlib
import socket
import subprocess
import sys
import time

from live_link import CHEST_STRAP, AppOnSimulatedBluez, link_to_chest_strap  # first: its paths
from webdriver import wait_for, test_main  # noqa: E402

APP = None
SHOTS = None
PREFIX = "/avatar/parameters/"
# Flags 0x10 (RR intervals follow), 120 bpm, two RR intervals of 512/1024 s (500 ms).
TWO_BEATS_AT_120 = "10 78 00 02 00 02"
SECONDS_LIVE = 10


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class OutputsOfTheRealExecutable(AppOnSimulatedBluez):
    @classmethod
    def setUpClass(cls):
        cls.start_app(APP, "vantrel-outputs-e2e-")
        cls.text_file = cls.logs / "obs" / "heart-rate.txt"
        cls.osc_port = free_udp_port()
        cls.dump = open(cls.logs / "oscdump.txt", "w")
        cls.receiver = subprocess.Popen(["oscdump", "-L", str(cls.osc_port)],
                                        stdout=cls.dump, stderr=subprocess.STDOUT)
        cls.addClassCleanup(cls.stop_receiver)

    @classmethod
    def stop_receiver(cls):
        cls.receiver.terminate()
        cls.receiver.wait(timeout=10)
        cls.dump.close()

    def settings(self, osc_port):
        return {
            "osc": {"enabled": True, "host": "127.0.0.1", "port": osc_port, "prefix": PREFIX},
            "feed": {"enabled": False, "port": 47823, "allowedOrigins": []},
            "textFile": {"enabled": True, "path": str(self.text_file)},
        }

    def text_file_reads(self, text, what):
        read = lambda: self.text_file.read_text() if self.text_file.exists() else None  # noqa: E731
        if not wait_for(lambda: read() == text, timeout=10):
            self.fail(f"{what}: the text file reads {read()!r}, not {text!r}")

    def received(self):
        """Every message oscdump printed, as (address, types, value text)."""
        messages = []
        for line in (self.logs / "oscdump.txt").read_text().splitlines():
            parts = line.split()
            if len(parts) >= 3:
                messages.append((parts[1], parts[2], parts[3] if len(parts) > 3 else ""))
        return messages

    def test_1_the_settings_turn_the_outputs_on_and_are_kept(self):
        bad = self.settings(70000)
        self.assertEqual(self.invoke("set_output_settings", bad),
                         {"error": "输出设置无效: osc.port 须为 1 到 65535 之间的整数"})
        self.assertEqual(self.invoke("get_output_settings", {})["ok"]["osc"]["enabled"], False)

        wanted = self.settings(self.osc_port)
        self.assertEqual(self.invoke("set_output_settings", wanted), {"ok": wanted})
        stored = pathlib.Path(os.environ["XDG_CONFIG_HOME"]) / "com.vantrel.desktop" / "outputs.json"
        self.assertEqual(json.loads(stored.read_text()), wanted)
        self.text_file_reads("--", "no link yet")

    def test_2_a_live_link_reaches_the_receiver_and_the_file(self):
        link_to_chest_strap(self.session, self.bluez)
        if not wait_for(lambda: (PREFIX + "HRBattery", "i", "86") in self.received(), timeout=20):
            self.fail("the battery the page read never reached the receiver")

        for _ in range(SECONDS_LIVE):
            self.bluez.control("notify", CHEST_STRAP, TWO_BEATS_AT_120)
            time.sleep(1)
        self.text_file_reads("120\n500", "a live value with its RR interval")
        time.sleep(1.5)  # the last intervals are played out

        received = self.received()
        for message in [("HR", "i", "120"), ("onesHR", "i", "0"), ("tensHR", "i", "2"),
                        ("hundredsHR", "i", "1"), ("floatHR", "f", "-0.058824"),
                        ("isHRConnected", "T", "#T"), ("HRBatteryFloat", "f", "0.860000"),
                        ("RRInterval", "i", "500"), ("isHRBeat", "F", "#F")]:
            self.assertIn((PREFIX + message[0],) + message[1:], received)
        beats = received.count((PREFIX + "isHRBeat", "T", "#T"))
        self.assertLessEqual(abs(beats - 2 * SECONDS_LIVE), 1, f"{beats} beats")
        toggles = [m for m in received if m[0] == PREFIX + "HeartBeatToggle"]
        self.assertEqual(len(toggles), beats)

    def test_3_the_settings_panel_shows_each_output_running(self):
        self.session.click(".settings-button")
        statuses = ("return Array.from(document.querySelectorAll('section[aria-label=\"输出\"]"
                    " .settings-row-status'), (status) => status.textContent);")
        read = lambda: self.session.run(  # noqa: E731
            f"const done = arguments[0]; done((() => {{ {statuses} }})());")
        if not wait_for(lambda: read() == ["运行中", "已关闭", "运行中"], timeout=10):
            self.fail(f"the outputs section shows {read()}")
        if SHOTS:
            subprocess.run(["import", "-window", "root", str(pathlib.Path(SHOTS) / "outputs.png")],
                           check=True)

    def test_4_a_dropped_link_shows_dashes_and_is_told(self):
        self.bluez.control("drop-link", CHEST_STRAP)
        self.text_file_reads("--", "the link dropped")
        self.assertIn((PREFIX + "isHRConnected", "F", "#F"), self.received())


if __name__ == "__main__":
    test_main(sys.modules[__name__])
