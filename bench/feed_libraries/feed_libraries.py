"""The live feed's HTTP library, compared: the same feed (the application's own feed output,
routes and messages) served over libsoup 3 as the application runs it, over libmicrohttpd and
over Boost.Beast, each a small program of this folder on a loopback port, each read by the same
200 event-stream clients (raw sockets on one selector thread) while samples are published at
20 Hz.

For each server and run it prints one row: the machine's load (uptime's one-minute figure) as the
run starts, the server process's share of one core over the publishing window, its resident
memory at the start and end of that window, and publish to client latency p50 and p99 (from the
moment the driver hands the sample to the server to the moment a client's socket has it): to the
first client each sample reached, as the application's own feed benchmark times it, and over
every client's every sample, which counts the server's whole round of writes; then the events
every client got of those sent, and clients cut off. The p99 budget is checked over every client.
The libraries take turns run by run, so that a change in the shared machine's load falls on
each alike.

    /usr/bin/python3 bench/feed_libraries/feed_libraries.py --build build-test [--seconds 60] [--runs 2]
"""

import argparse
import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "feed"))
from event_clients import EventClients, resident_kb  # noqa: E402
from measuring import cpu_seconds_by_process, percentile  # noqa: E402
from webdriver import free_port, wait_for  # noqa: E402

LIBRARIES = (("libsoup 3", "soup_feed_bench"), ("libmicrohttpd", "mhd_feed_bench"),
             ("Boost.Beast", "beast_feed_bench"))
CLIENTS = 200
RATE_HZ = 20
CPU_BUDGET_PERCENT = 10.0
P99_BUDGET_MS = 5.0
MEMORY_GROWTH_BUDGET_KB = 2048


def cpu_seconds(pid):
    return sum(cpu_seconds_by_process(pid).values())


class FeedProgram:
    """One library's server program, listening once it says so; a line on its input is one
    sample at that rate."""

    def __init__(self, program, port):
        self.process = subprocess.Popen([program, str(port)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            self.process.kill()
            raise RuntimeError(f"{program} did not start")
        self.pid = self.process.pid

    def publish(self, bpm):
        self.process.stdin.write(f"{bpm}\n")
        self.process.stdin.flush()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def measure(program, seconds):
    """One server under CLIENTS clients for `seconds` of samples at RATE_HZ."""
    port = free_port()
    with FeedProgram(program, port) as server:
        clients = EventClients(port, CLIENTS, stamped=CLIENTS)
        try:
            if not wait_for(lambda: all(clients.events), timeout=30):
                raise RuntimeError(f"{clients.events.count(0)} clients got no event")
            load = os.getloadavg()[0]
            sent = {}
            memory_before, cpu_before = resident_kb(server.pid), cpu_seconds(server.pid)
            start = time.monotonic()
            # Each sample its own rate, so that every arrival names the sample it belongs to.
            for k in range(int(seconds * RATE_HZ)):
                time.sleep(max(0.0, start + k / RATE_HZ - time.monotonic()))
                sent[k + 1] = time.time() * 1000
                server.publish(k + 1)
            last = len(sent)
            wait_for(lambda: len(clients.arrivals.get(last, ())) == CLIENTS, timeout=5)
            cpu_share = 100 * (cpu_seconds(server.pid) - cpu_before) / (time.monotonic() - start)
            memory_after = resident_kb(server.pid)
        finally:
            clients.close()
    latencies = [stamp - sent[bpm] for bpm, stamps in clients.arrivals.items() for stamp in stamps]
    firsts = [min(stamps) - sent[bpm] for bpm, stamps in clients.arrivals.items()]
    return {"load": load, "cpu": cpu_share, "memory": (memory_before, memory_after),
            "first p50": percentile(firsts, 0.5), "first p99": percentile(firsts, 0.99),
            "p50": percentile(latencies, 0.5), "p99": percentile(latencies, 0.99),
            "got": len(latencies), "sent": len(sent) * CLIENTS, "cut off": sum(clients.ended)}


def row(library, run, figures):
    before, after = figures["memory"]
    marks = "".join(mark for mark, missed in (
        ("C", figures["cpu"] > CPU_BUDGET_PERCENT), ("M", after - before > MEMORY_GROWTH_BUDGET_KB),
        ("L", figures["p99"] > P99_BUDGET_MS)) if missed)
    return (f"  {library:<14} {run:>3} {figures['load']:>6.2f} {figures['cpu']:>7.2f} "
            f"{before:>8} -> {after:<8} {figures['first p50']:>7.2f} {figures['first p99']:>7.2f} "
            f"{figures['p50']:>7.2f} {figures['p99']:>7.2f} "
            f"{figures['got']:>7}/{figures['sent']:<7} {figures['cut off']:>3}  {marks or 'met'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder holding the benchmarks")
    parser.add_argument("--seconds", type=float, default=60, help="how long samples are published")
    parser.add_argument("--runs", type=int, default=2, help="runs of each server")
    options = parser.parse_args()
    folder = pathlib.Path(options.build).resolve() / "bench" / "feed_libraries"
    libraries = [(name, folder / program) for name, program in LIBRARIES
                 if (folder / program).exists()]
    for name, program in LIBRARIES:
        if not (folder / program).exists():
            print(f"  {name}: not built (its library is missing on this machine)")

    print(f"The feed's HTTP libraries, {CLIENTS} event-stream clients, {RATE_HZ} Hz for "
          f"{options.seconds:.0f} s; budgets: CPU <= {CPU_BUDGET_PERCENT:.0f} % of a core, memory "
          f"growth <= {MEMORY_GROWTH_BUDGET_KB} kB, p99 <= {P99_BUDGET_MS:.0f} ms "
          "(C, M, L: which was missed)")
    print(f"  {'library':<14} {'run':>3} {'load':>6} {'CPU %':>7} {'RSS kB start -> end':<20} "
          f"{'first':>7} {'client':>7} {'every':>7} {'client':>7} {'events got/sent':>15} "
          f"{'cut':>3}  budgets")
    print(f"  {'':<54} {'p50 ms':>7} {'p99 ms':>7} {'p50 ms':>7} {'p99 ms':>7}", flush=True)
    broken = []
    for run in range(1, options.runs + 1):
        for name, program in libraries:
            figures = measure(str(program), options.seconds)
            print(row(name, run, figures), flush=True)
            if figures["got"] != figures["sent"] or figures["cut off"]:
                broken.append(f"{name} (run {run})")
    if broken:
        print("\nevents lost or clients cut off: " + "; ".join(broken))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
