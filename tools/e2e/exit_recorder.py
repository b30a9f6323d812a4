#!/usr/bin/python3
"""Runs a program and records how it ended, for a test that must know the exit status of a
program it does not parent (WebKitWebDriver starts the application).

    exit_recorder.py RECORD PROGRAM [ARGUMENTS...]

Writes the program's process id to RECORD.pid at once, and {"status": N, "ended": T} to RECORD
when it ends: N as subprocess gives it (negative for a signal), T on the monotonic clock. SIGTERM
and SIGINT sent to the recorder go on to the program.
"""

import json
import pathlib
import signal
import subprocess
import sys
import time


def main(record, program):
    record = pathlib.Path(record)
    child = subprocess.Popen(program)
    for forwarded in (signal.SIGTERM, signal.SIGINT):
        signal.signal(forwarded, lambda number, _: child.send_signal(number))
    record.with_name(record.name + ".pid").write_text(str(child.pid))
    status = child.wait()
    ended = time.monotonic()
    partial = record.with_name(record.name + ".partial")
    partial.write_text(json.dumps({"status": status, "ended": ended}))
    partial.rename(record)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
