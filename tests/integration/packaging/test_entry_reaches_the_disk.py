"""The start-at-login entry is on the disk before the switch answers: a power cut right after
turning the switch on must not leave an empty or half-written entry, or none at all. Watched from
outside with strace while the unit test that turns the switch on over an older entry runs: the new
entry is written beside the old one and flushed, renamed over it, and the rename is flushed with
its folder."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

UNIT_TESTS = None
# Turns the switch on over the entry an older build left.
REPLACING_TEST = "AnAutostartFile.TurnedOnOverAnotherProgramsEntryStartsThisOne"
ENTRY = "com.vantrel.desktop.desktop"

# strace -y names each descriptor's file: fsync(3</tmp/…/autostart/x.desktop.new>) = 0
FLUSH = re.compile(r"\b(?:fsync|fdatasync)\(\d+<(?P<path>[^>]*)>\) = 0")
RENAME = re.compile(r'\brename(?:at2?)?\((?:[^,]*, )?"(?P<source>[^"]*)", '
                    r'(?:[^,]*, )?"(?P<target>[^"]*)"')


def calls_while_replacing():
    """The flushes and renames of the replacing test, in order: ("flush", path) and
    ("rename", source, target)."""
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        # LeakSanitizer cannot run under a tracer; the unit suite checks this test for leaks.
        environment = {**os.environ,
                       "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        traced = subprocess.run(["strace", "-f", "-y", "-o", trace,
                                 "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                                 UNIT_TESTS, f"--gtest_filter={REPLACING_TEST}"],
                                capture_output=True, text=True, env=environment)
        if traced.returncode != 0:
            raise AssertionError(f"the traced unit test failed:\n{traced.stdout}{traced.stderr}")
        with open(trace, encoding="utf-8", errors="replace") as lines:
            calls = []
            for line in lines:
                if flush := FLUSH.search(line):
                    calls.append(("flush", flush["path"]))
                elif rename := RENAME.search(line):
                    calls.append(("rename", rename["source"], rename["target"]))
            return calls


class TheEntry(unittest.TestCase):
    def test_is_flushed_renamed_over_the_old_one_and_its_folder_flushed(self):
        calls = calls_while_replacing()
        renames = [c for c in calls if c[0] == "rename" and c[2].endswith("/autostart/" + ENTRY)]
        self.assertEqual(len(renames), 1, calls)
        _, draft, entry = renames[0]
        self.assertEqual(os.path.dirname(draft), os.path.dirname(entry), "written beside it")
        at = calls.index(renames[0])
        self.assertIn(("flush", draft), calls[:at], "the new entry is on the disk before it counts")
        self.assertIn(("flush", os.path.dirname(entry)), calls[at + 1:],
                      "the rename is on the disk before the switch answers")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--unit-tests", required=True)
    options, rest = parser.parse_known_args()
    UNIT_TESTS = options.unit_tests
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
