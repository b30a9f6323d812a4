"""Every session recorded, through the real executable against the simulated BlueZ: samples with
RR intervals, a drop the page reconnects, more samples, the user's disconnect; the history then
lists one session with the statistics of what was sent, its CSV export holds exactly those
samples, and the database itself (read by SQLite once the application has ended: it holds the file
for itself while it runs) agrees. A process ended by SIGKILL in the middle of a session loses at
most its last second, and the next start closes that session at its last sample; one ended by
SIGTERM closes its session first."""

import contextlib
import csv
import json
import os
import pathlib
import shutil
import signal
import sqlite3
import statistics
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "e2e"))
from live_session import SENSOR, LiveSession  # noqa: E402
from desktop import is_running  # noqa: E402
from webdriver import test_main, wait_for  # noqa: E402

APP = None
SHOTS = None
# The sensor sends nothing by itself: every sample is the test's own.
SILENT_MS = 3_600_000
DATABASE = pathlib.Path("com.vantrel.desktop") / "sessions.sqlite3"


def measurement(bpm, rr_1024):
    """A Heart Rate Measurement: 8-bit rate, RR intervals present (flags bit 4)."""
    words = b"".join(value.to_bytes(2, "little") for value in rr_1024)
    return (bytes([0x10, bpm]) + words).hex(" ")


class ARecordedSession(unittest.TestCase):
    def setUp(self):
        self.logs = pathlib.Path(tempfile.mkdtemp(prefix="vantrel-sessions-"))
        self.addCleanup(shutil.rmtree, self.logs, ignore_errors=True)
        self.data = self.logs / "data"
        self.runs = 0

    def start(self, interval_ms, link_by_hand=True):
        """The application on the test's data folder; each start logs into a folder of its own."""
        self.runs += 1
        self.live = LiveSession(APP, self.logs / f"run-{self.runs}", interval_ms=interval_ms,
                                env={"XDG_DATA_HOME": str(self.data)}, link_by_hand=link_by_hand)
        self.addCleanup(self.live.stop)
        self.live.start()
        self.session = self.live.session

    def invoke(self, command, args=None):
        answer = self.session.call(
            f"window.__VANTREL_IPC__.invoke({json.dumps(command)}, {json.dumps(args or {})})")
        self.assertIn("ok", answer, answer)
        return answer["ok"]

    def latest_bpm(self):
        return (self.live.latest_sample().get("ok") or {}).get("bpm")

    def send(self, bpm, rr):
        self.live.bluez.control("notify", SENSOR, measurement(bpm, rr))
        self.assertTrue(wait_for(lambda: self.latest_bpm() == bpm, timeout=10), bpm)

    def read(self, sql):
        """The rows SQLite itself reads from the file, on a connection closed at once: an idle
        connection left open would keep the next start of the application from the file."""
        with contextlib.closing(sqlite3.connect(self.data / DATABASE)) as db:
            return db.execute(sql).fetchall()

    def open_session(self):
        listed = [session for session in self.invoke("list_sessions") if session["open"]]
        return listed[0] if listed else None

    def test_the_history_lists_the_session_and_its_export_holds_the_samples_sent(self):
        self.start(SILENT_MS)
        # Two minutes at one a second would show the same: twenty on each side of the drop,
        # rates alternating so that each one is seen to arrive.
        sent = [(60 + (i % 2) * 30 + i, [700 + 10 * i, 720 + 10 * i]) for i in range(40)]
        for bpm, rr in sent[:20]:
            self.send(bpm, rr)
        self.live.drop_link()
        self.assertTrue(wait_for(lambda: self.latest_bpm() is None, timeout=10))
        self.assertTrue(wait_for(self.live.is_live, timeout=60), "never reconnected")
        for bpm, rr in sent[20:]:
            self.send(bpm, rr)
        self.invoke("disconnect_device")

        sessions = self.invoke("list_sessions")
        self.assertEqual(len(sessions), 1, sessions)
        [listed] = sessions
        rates = [bpm for bpm, _ in sent]
        self.assertEqual(listed["sampleCount"], 40)
        self.assertAlmostEqual(listed["avgBpm"], round(statistics.mean(rates), 1))
        self.assertEqual((listed["minBpm"], listed["maxBpm"]), (min(rates), max(rates)))
        self.assertEqual(listed["deviceId"], SENSOR)
        self.assertFalse(listed["open"])
        self.assertEqual((listed["battery"], listed["model"]), (86, "HR-2"))

        whole = self.invoke("get_session", {"id": listed["id"]})
        self.assertEqual(len(whole["gaps"]), 1, whole["gaps"])
        self.assertEqual(whole["bpm"], rates)

        exported = self.logs / "export" / "session.csv"
        exported.parent.mkdir()
        self.invoke("export_session_csv", {"id": listed["id"], "path": str(exported)})
        with exported.open(newline="") as text:
            rows = list(csv.DictReader(text))
        self.assertEqual([(int(row["bpm"]), row["rr_ms"]) for row in rows],
                         [(bpm, " ".join(str(round(v * 1000 / 1024)) for v in rr))
                          for bpm, rr in sent])
        self.assertEqual(os.listdir(exported.parent), ["session.csv"])

        # A path that cannot be written is refused with its reason, and nothing is left there.
        refused = self.session.call(
            "window.__VANTREL_IPC__.invoke('export_session_csv', "
            f"{json.dumps({'id': listed['id'], 'path': str(self.logs / 'none' / 'x.csv')})})")
        self.assertIn("error", refused)
        self.assertFalse((self.logs / "none").exists())

        # SQLite itself, apart from the application, reads the same once it has ended.
        self.live.stop()
        self.assertEqual(self.read("SELECT count(*) FROM samples"), [(40,)])
        self.assertEqual(self.read("SELECT open, sample_count, bpm_min, bpm_max FROM sessions"),
                         [(0, 40, min(rates), max(rates))])

    def stored_samples(self):
        """How many samples of the open session the application has committed, as it tells."""
        session = self.open_session()
        return session["sampleCount"] if session else 0

    def recorded_then_ended(self, signal_number):
        """Live at four samples a second until some are stored, then the process ended by the signal;
        answers the moment it was sent."""
        self.start(250)
        self.assertTrue(wait_for(lambda: self.latest_bpm() is not None, timeout=10))
        self.assertTrue(wait_for(lambda: self.stored_samples() >= 16, timeout=20))
        pid = self.live.app_pid
        ended_ms = time.time() * 1000
        os.kill(pid, signal_number)
        self.assertTrue(wait_for(lambda: not is_running(pid), timeout=15))
        self.live.app_pid = None
        return ended_ms

    def test_sigkill_in_the_middle_of_a_session_loses_at_most_the_last_second(self):
        killed_ms = self.recorded_then_ended(signal.SIGKILL)
        [(session_id, started, still_open)] = self.read("SELECT id, started_ms, open FROM sessions")
        [(stored, last_offset)] = self.read("SELECT count(*), max(offset_ms) FROM samples")
        self.assertEqual(still_open, 1)
        self.assertGreaterEqual(stored, 12)
        # Its last committed sample came less than a second before the kill.
        last = started + last_offset
        self.assertGreater(last, killed_ms - 1000, (started, last, killed_ms))
        self.live.stop()

        # The next start closes it at its last sample, every committed sample counted.
        self.start(SILENT_MS, link_by_hand=False)
        [closed] = [session for session in self.invoke("list_sessions")
                    if session["id"] == session_id]
        self.assertEqual((closed["open"], closed["sampleCount"], closed["endedMs"]),
                         (False, stored, last))
        self.assertEqual(len(self.invoke("get_session", {"id": session_id})["bpm"]), stored)

    def test_sigterm_closes_the_open_session_before_the_process_ends(self):
        self.recorded_then_ended(signal.SIGTERM)
        [(count, still_open)] = self.read("SELECT sample_count, open FROM sessions")
        self.assertGreaterEqual(count, 12)
        self.assertEqual(still_open, 0)


if __name__ == "__main__":
    test_main(sys.modules[__name__])
