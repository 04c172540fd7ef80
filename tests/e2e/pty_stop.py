#!/usr/bin/python3
"""A stop from outside while folio's output waits: a reader that has stopped
reading the pseudo-terminal, with Page Downs sent until the terminal is full.
SIGTSTP must stop folio within a second all the same, with the terminal
given back: the shell's modes at once, and the give-back sequences the last
thing the reader finds once it reads again. SIGCONT then takes the terminal
again and draws the whole screen, which a fresh terminal fed only what came
after the continue shows right; keys work after it. A request to end (TERM,
INT, HUP) in the same state ends folio within a second, the terminal given
back the same way.

Usage: pty_stop.py PATH-TO-FOLIO TERM...
"""

import os
import signal
import sys
import tempfile
import termios
import time

import pyte

from pty_escapes import Folio, fail

LINES = 3000
STOP_WITHIN = 1.0  # seconds from the signal to the stopped state
PAGE_DOWN = b"\x1b[6~"
END = b"\x1b[F"


def book(directory):
    lines = [b"Stopping", b"", b"", b"no sound", b"", b"The chapter"] + [b""] * 44
    lines.append(b"chapter.txt")
    with open(os.path.join(directory, "bbok.cfg"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(directory, "chapter.txt"), "wb") as f:
        for i in range(1, LINES + 1):
            f.write(b"Line %d of the chapter, long enough to fill most of a row of the page\r\n"
                    % i)


def state(pid):
    """The process state letter from /proc: R, S, T..."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def block_output(folio):
    """Page Downs, one at a time and never read back, until folio has sat in
    the same state for a while: its output fills the terminal and waits."""
    pid = folio.process.pid
    for _ in range(200):
        os.set_blocking(folio.master, False)
        try:
            os.write(folio.master, PAGE_DOWN)
        except BlockingIOError:
            pass
        finally:
            os.set_blocking(folio.master, True)
        time.sleep(0.01)
    time.sleep(0.5)
    if state(pid) not in "SD":
        fail("folio is %s, not waiting on its output" % state(pid))
    with open("/proc/%d/wchan" % pid) as f:
        return f.read()


def wait_state(pid, want, seconds):
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if state(pid) == want:
            return time.monotonic() - start
        time.sleep(0.01)
    return None


def read_all(folio, quiet=0.3):
    """Everything the terminal holds, until nothing has come for `quiet`."""
    at = len(folio.output)
    folio.pump(quiet)
    while True:
        before = len(folio.output)
        folio.pump(quiet)
        if len(folio.output) == before:
            return folio.output[at:]


def check_given_back(folio, term):
    """The shell's modes before the reader reads again, then the give-back
    sequences after the last of the screen's output."""
    lflag = termios.tcgetattr(folio.master)[3]
    if not (lflag & termios.ICANON and lflag & termios.ECHO):
        fail("%s: stopped with icanon or echo off" % term)
    read = read_all(folio)
    text = folio.output.decode("utf-8", "replace")
    for on, off in (("\x1b[?1049h", "\x1b[?1049l"), ("\x1b[?1003h", "\x1b[?1003l"),
                    ("\x1b[?25l", "\x1b[?25h")):
        if text.rfind(off) < text.rfind(on) or off not in text[-len(read):]:
            fail("%s: %r not undone by the stop" % (term, on))


class Screen(pyte.Screen):
    """pyte's screen with the scrolls of a region (SU, SD) that folio's page
    moves use and pyte lacks."""

    def scroll(self, count, lines):
        x, y = self.cursor.x, self.cursor.y
        self.cursor.y = self.margins.top if self.margins else 0
        lines(count or 1)
        self.cursor.x, self.cursor.y = x, y

    def scroll_up(self, count=None, *args, **kwargs):
        self.scroll(count, self.delete_lines)

    def scroll_down(self, count=None, *args, **kwargs):
        self.scroll(count, self.insert_lines)


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")


def screen_after(data):
    screen = Screen(80, 25)
    Stream(screen).feed(data)
    return screen.display


def check_page(term, rows, last):
    """24 lines of the chapter ending at line `last` (any line, if None),
    and the status line."""
    words = rows[23].split()
    if len(words) < 2 or words[0] != "Line" or (last is not None and words[1] != str(last)):
        fail("%s: after the continue the bottom row is %r" % (term, rows[23]))
    bottom = int(words[1])
    for row in range(24):
        want = "Line %d of the chapter" % (bottom - 23 + row)
        if not rows[row].startswith(want):
            fail("%s: after the continue row %d is %r, want %r" % (term, row + 1, rows[row], want))
    if "[F1]" not in rows[24]:
        fail("%s: after the continue the status line is %r" % (term, rows[24]))


def blocked_in_chapter(folio_path, directory, term):
    """folio showing the chapter, its output waiting: where it waits."""
    folio = Folio(folio_path, directory, term)
    folio.wait_for(b"QUIT", 0)
    at = len(folio.output)
    folio.send(b"\r")
    folio.wait_for(b"F1]", at)
    return folio, block_output(folio)


def run(folio_path, term):
    with tempfile.TemporaryDirectory() as directory:
        book(directory)
        folio, wchan = blocked_in_chapter(folio_path, directory, term)
        pid = folio.process.pid

        sent = time.monotonic()
        os.kill(pid, signal.SIGTSTP)
        took = wait_state(pid, "T", STOP_WITHIN)
        if took is None:
            with open("/proc/%d/wchan" % pid) as f:
                now = f.read()
            folio.process.kill()
            fail("%s: SIGTSTP with the output waiting (in %s): still %s, in %s, after %.1f s"
                 % (term, wchan, state(pid), now, time.monotonic() - sent))
        check_given_back(folio, term)

        os.kill(pid, signal.SIGCONT)
        redrawn = read_all(folio, 0.5)
        rows = screen_after(redrawn)
        check_page(term, rows, None)
        folio.send(END)
        rows = screen_after(redrawn + read_all(folio))
        check_page(term, rows, LINES)
        folio.send(b"\x1b")
        folio.wait_for(b"QUIT", len(folio.output) - 1)
        folio.send(b"\x1b")
        status = folio.wait_exit()
        if status != 0:
            fail("%s: exit status %d after the stop" % (term, status))
        print("ok %s: stopped %.2f s after SIGTSTP with the output waiting (in %s)"
              % (term, took, wchan))


def run_ended(folio_path, term, signo):
    with tempfile.TemporaryDirectory() as directory:
        book(directory)
        folio, wchan = blocked_in_chapter(folio_path, directory, term)
        sent = time.monotonic()
        os.kill(folio.process.pid, signo)
        while folio.process.poll() is None and time.monotonic() - sent < STOP_WITHIN:
            time.sleep(0.01)
        if folio.process.poll() is None:
            folio.process.kill()
            fail("%s: %s with the output waiting (in %s): still running after %.1f s"
                 % (term, signo.name, wchan, STOP_WITHIN))
        took = time.monotonic() - sent
        if folio.process.returncode != -signo:
            fail("%s: %s: exit status %d" % (term, signo.name, folio.process.returncode))
        check_given_back(folio, term)
        print("ok %s: ended %.2f s after %s with the output waiting" % (term, took, signo.name))


def main():
    if len(sys.argv) < 3:
        fail(__doc__.strip().splitlines()[-1])
    folio = os.path.abspath(sys.argv[1])
    for term in sys.argv[2:]:
        run(folio, term)
    for signo in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        run_ended(folio, sys.argv[2], signo)


if __name__ == "__main__":
    main()
