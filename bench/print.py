#!/usr/bin/python3
"""folio printing a large chapter to a fast spooler: a stand-in lp first on
PATH that only reads its input (cat > /dev/null) and notes when it has seen
its end. Measured from P, Y until that note, from /proc: folio's own
processor time (user and system) and its write calls (most of them to lp's
pipe; the screen's few are in the count too), and the wall time. The
chapter is generated for the run (prose lines of 40 to 75 characters with
CR LF, chapters.prose) and removed after it. Medians of --runs runs; give a
second binary with --before to measure both, alternating.

  bench/print.py BUILD/folio [--before OTHER/folio] [--mib N] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chapters  # noqa: E402
from pty_session import Session  # noqa: E402

TERM = "xterm-256color"

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of the process itself, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def write_calls(pid):
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    return 0


def make_lp(directory, done):
    path = os.path.join(directory, "lp")
    with open(path, "w") as f:
        f.write(f"#!/bin/sh\ncat > /dev/null\necho end > '{done}'\n")
    os.chmod(path, 0o755)


def run_print(binary, book, home, done):
    """(cpu s, write calls, wall s) of one print of the book's chapter."""
    if os.path.exists(done):
        os.remove(done)
    s = Session([binary], book, TERM, home)
    s.wait_for(lambda x: "QUIT" in x.text())
    s.settle()
    s.send_until(b"\r", lambda x: x.rows()[0].startswith(chapters.FIRST))
    s.settle()
    s.send_until(b"p", lambda x: "Do you want a paper copy?" in x.text())
    s.settle()
    cpu0, writes0 = cpu_seconds(s.pid), write_calls(s.pid)
    t0 = time.perf_counter()
    s.send(b"y")
    while not os.path.exists(done):
        s.pump(0.02)
    wall = time.perf_counter() - t0
    # lp has read the end; folio's own share ends as it reaps lp.
    s.settle(0.3)
    cpu, writes = cpu_seconds(s.pid) - cpu0, write_calls(s.pid) - writes0
    s.abandon()
    return cpu, writes, wall


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--before", help="another folio to measure alongside")
    parser.add_argument("--dir", default=None, help="where to write the chapter")
    parser.add_argument("--mib", type=int, default=1024, help="size of the chapter")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    binaries = {"folio": os.path.abspath(args.binary)}
    if args.before:
        binaries["before"] = os.path.abspath(args.before)
    work = tempfile.mkdtemp(prefix="folio-print-", dir=args.dir)
    try:
        book = os.path.join(work, "book")
        bin_dir = os.path.join(work, "bin")
        home = os.path.join(work, "home")
        for directory in (book, bin_dir, home):
            os.mkdir(directory)
        size = chapters.prose(os.path.join(book, "large.txt"), args.mib << 20)
        chapters.make_book(book, "large.txt")
        with open(os.path.join(book, "large.txt"), "rb") as f:
            lines = sum(block.count(b"\n") for block in iter(lambda: f.read(1 << 20), b""))
        done = os.path.join(work, "lp-done")
        make_lp(bin_dir, done)
        os.environ["PATH"] = bin_dir + ":/usr/bin:/bin"
        results = {name: [] for name in binaries}
        for _ in range(args.runs):
            for name, binary in binaries.items():
                results[name].append(run_print(binary, book, home, done))
        print(f"printing a chapter of {size / (1 << 20):.0f} MiB, {lines} lines, to lp reading "
              f"into /dev/null; medians of {args.runs} runs")
        print(f"{'binary':10} {'cpu (s)':>10} {'writes':>12} {'wall (s)':>10}")
        for name, rows in results.items():
            cpu, writes, wall = (statistics.median(r[i] for r in rows) for i in range(3))
            print(f"{name:10} {cpu:10.2f} {writes:12.0f} {wall:10.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
