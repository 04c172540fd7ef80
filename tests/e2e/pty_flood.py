#!/usr/bin/python3
"""Floods folio's terminal with random input for a few seconds: random bytes,
keys, mouse reports in both forms with any numbers, and broken mouse reports,
at the menu, in the chapter, its boxes and autoscroll. The flood may choose
QUIT in the menu (an arrow, then Enter); otherwise folio must still be
running at the end and leave when asked. Either way it ends with status 0
(a Ctrl-C or Ctrl-\ in the flood while it ends changes nothing) and the
terminal comes back.

Usage: pty_flood.py PATH-TO-FOLIO [SEED...]
"""

import os
import random
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pty_escapes as escapes  # noqa: E402

ESC = b"\x1b"
KEYS = [ESC + k for k in (b"[A", b"[B", b"[C", b"[D", b"[5~", b"[6~", b"[H", b"[F", b"OP",
                          b"[15~", b"[17~", b"[21~", b"[2~", b"[3~", b"[1;5A", b"[1;3B")]
SECONDS = 4
# Left and right button releases, in both report forms.
RELEASE_BUTTONS = ESC + b"[<0;10;10m" + ESC + b"[<2;10;10m" + ESC + b"[M#**"


def sgr_report(rnd):
    """An extended mouse report; never the right button, which means Esc."""
    button = rnd.choice([0, 1, 3, 32, 35, 64, 65, 66, 16, rnd.randrange(1 << 31)])
    if button & 3 == 2 and not button & 96:
        button = 0
    numbers = [rnd.choice([1, 2, 80, 25, 0, rnd.randrange(1 << 31), rnd.randrange(10 ** 12)])
               for _ in range(2)]
    return ESC + b"[<%d;%d;%d%s" % (button, numbers[0], numbers[1], rnd.choice([b"M", b"m"]))


def x10_report(rnd):
    code = rnd.randrange(32, 256)
    if (code - 32) & 3 == 2 and not (code - 32) & 96:
        code = 32
    return ESC + b"[M" + bytes([code, rnd.randrange(256), rnd.randrange(256)])


def broken_report(rnd):
    """The start of a report and junk: the reader gives up on it."""
    junk = bytes(rnd.choice(b"0123456789;<Mm:x") for _ in range(rnd.randrange(30)))
    return ESC + b"[<" + junk + b"x"


def random_bytes(rnd):
    return bytes(b for b in rnd.randbytes(rnd.randrange(1, 64)) if b != 0x1b)


def token(rnd):
    kind = rnd.randrange(10)
    if kind < 4:
        return random_bytes(rnd)
    if kind < 6:
        return rnd.choice(KEYS)
    if kind < 8:
        return sgr_report(rnd)
    if kind < 9:
        return x10_report(rnd)
    return broken_report(rnd)


def book(directory):
    """The hostile chapter under 45 entries, so that QUIT is a long way off."""
    escapes.book_files(directory)
    lines = [b"Flood", b"", b"", b"", b""] + [b"Chapter %d" % i for i in range(1, 46)]
    lines += [b"hostile.txt"] * 45
    with open(os.path.join(directory, "bbok.cfg"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")


def send(folio, data):
    """Writes what the terminal takes now; a terminal whose program has
    stopped reading (busy, or gone) is full, and a blocking write would wait
    for ever."""
    os.set_blocking(folio.master, False)
    try:
        return os.write(folio.master, data)
    except (BlockingIOError, OSError):
        return 0
    finally:
        os.set_blocking(folio.master, True)


def ended_well(folio, seed):
    status = folio.wait_exit(30)
    if status != 0:
        escapes.fail("seed %d: exit status %d" % (seed, status))
    escapes.check_restored(folio, folio.output.decode("utf-8", "replace"))


def flood(folio_path, seed):
    """Floods folio for SECONDS, starting it again whenever the flood chose
    QUIT; then asks it to leave."""
    rnd = random.Random(seed)
    with tempfile.TemporaryDirectory() as directory:
        book(directory)
        os.environ["PATH"] = directory  # no printer spooler, no programs
        end = time.monotonic() + SECONDS
        sent = quits = 0
        while time.monotonic() < end:
            folio = escapes.Folio(folio_path, directory, "xterm-256color")
            folio.wait_for(b"QUIT", 0)
            while time.monotonic() < end and folio.process.poll() is None:
                sent += send(folio, b"".join(token(rnd) for _ in range(64)))
                folio.pump(0.005)
            if folio.process.poll() is not None:
                quits += 1
                ended_well(folio, seed)
                os.close(folio.master)
        if folio.process.poll() is not None:  # the flood chose QUIT as its time ran out
            folio = escapes.Folio(folio_path, directory, "xterm-256color")
            folio.wait_for(b"QUIT", 0)
        folio.pump(1)
        # Out of any box, the search or the viewer, then out of the menu; a
        # key that comes while folio is busy is dropped, so they come again.
        # The flood may have left a button down, and folio waits for its
        # release before it reads keys: release both buttons first.
        for i in range(60):
            if folio.process.poll() is not None:
                break
            send(folio, RELEASE_BUTTONS)
            folio.pump(0.05)
            send(folio, b"\x0bX" if i % 3 == 2 else b"\x1b")
            folio.pump(0.5)
        ended_well(folio, seed)
        print("ok seed %d: %d bytes of input, QUIT chosen %d times" % (seed, sent, quits))


def main():
    if len(sys.argv) < 2:
        escapes.fail(__doc__.strip().splitlines()[-1])
    seeds = [int(s) for s in sys.argv[2:]] or [1, 2, 3]
    for seed in seeds:
        flood(os.path.abspath(sys.argv[1]), seed)


if __name__ == "__main__":
    main()
