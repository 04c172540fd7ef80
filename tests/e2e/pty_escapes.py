#!/usr/bin/python3
"""Runs folio on a pseudo-terminal with a book whose titles, entry and
chapter hold escape sequences, C1 bytes, NUL, BEL, backspace and invalid
UTF-8, records every byte folio writes while it shows the title box and the
chapter, and checks that none of the book's bytes reached the terminal as a
control: the output is valid UTF-8, has no C1 code point, no C0 control
other than those in the terminal's own capability strings, no string
sequence (OSC, DCS, APC, PM, SOS) and none of the book's sequences with its
ESC intact. Afterwards the terminal must be back in its normal modes.

Then the same with folio killed by each signal that ends it, with the first
TERM given. Usage: pty_escapes.py PATH-TO-FOLIO TERM...
"""

import curses
import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

# Each hostile sequence ends in a marker word, so that the sequence with its
# ESC (or C1 byte) intact can be looked for in the output.
PAYLOADS = [
    b"\x1b[2JWIPE",
    b"\x1b]0;EVILTITLE\x07",
    b"\x1b]2;EVILTWO\x1b\\",
    b"\x1bP1$rEVILDCS\x1b\\",
    b"\x1b_EVILAPC\x1b\\",
    b"\x1b[31;1mREDTEXT",
    b"\x1b[?1000hMOUSEON",
    b"\x1b[?1049lALTOFF",
    b"\x1b[6nREPORT",
    b"\x1bcRESET",
    b"\x1b(0CHARSET",
    b"\x9b2JCSIEIGHT",
    b"\x9d0;OSCEIGHT\x9c",
    b"\x90DCSEIGHT\x9c",
]
# Control bytes, invalid UTF-8 and a lone UTF-8 start byte around text.
LOOSE = b"NUL\x00BEL\x07BS\x08DEL\x7fSO\x0eSI\x0fFF\x0c\xff\xfe\xc3\x28 end"
# A valid UTF-8 line whose combining accents follow control bytes.
MARKED = b"SOH\x01\xcc\x81 SO\x0e\xcc\x81 ESC\x1b\xcc\x81[2JMARKWIPE caf\xc3\xa9 end"


def book_files(directory):
    """The book: hostile titles, one hostile entry and its chapter."""
    titles = [PAYLOADS[0] + PAYLOADS[1], PAYLOADS[2] + PAYLOADS[11], LOOSE[:40]]
    lines = titles + [b"no sound", b"", b"Entry " + PAYLOADS[5][:8]]
    lines += [b""] * 44 + [b"hostile.txt"]
    with open(os.path.join(directory, "bbok.cfg"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(directory, "hostile.txt"), "wb") as f:
        for i, payload in enumerate(PAYLOADS):
            f.write(b"%d " % i + payload + b" tail\r\n")
        f.write(LOOSE + b"\r\n")
        f.write(MARKED + b"\r\n")
        f.write(b"\t".join(PAYLOADS[:4]) + b"\n")


class Folio:
    """folio on a pseudo-terminal of 80 x 25, its output kept whole."""

    def __init__(self, folio, directory, term, environment=None):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
        env.update(environment or {})
        self.process = subprocess.Popen(
            [folio], cwd=directory, env=env, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True, preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.output = b""

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                return
            try:
                data = os.read(self.master, 65536)
            except OSError:  # the other side has closed
                return
            if not data:
                return
            self.output += data

    def wait_for(self, text, after, seconds=15):
        end = time.monotonic() + seconds
        while text not in self.output[after:]:
            if time.monotonic() > end:
                fail("folio did not show %r within %ds" % (text, seconds))
            self.pump(0.05)
        self.pump(0.3)  # the rest of that screen

    def send(self, data):
        os.write(self.master, data)

    def wait_exit(self, seconds=15):
        end = time.monotonic() + seconds
        while self.process.poll() is None:
            if time.monotonic() > end:
                self.process.kill()
                fail("folio did not end")
            self.pump(0.05)
        self.modes = termios.tcgetattr(self.master)
        self.pump(0.2)
        return self.process.returncode


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def capability_controls(term):
    """The C0 controls in the terminal's capability strings (what ncurses may
    write), printed as numbers. Run in a process of its own per terminal,
    since curses reads one terminal description per process."""
    curses.setupterm(term, -1)
    names = subprocess.run(["infocmp", "-1", term], capture_output=True, text=True).stdout
    found = set()
    for name in re.findall(r"^\t([a-zA-Z0-9]+)=", names, re.M):
        if name.startswith("k") or name in ("u6", "u7", "u8", "u9"):
            continue  # keys the terminal sends and its answers, not what is written to it
        found.update(b for b in (curses.tigetstr(name) or b"") if b < 0x20)
    print(" ".join(str(b) for b in sorted(found)))


def allowed_controls(term):
    out = subprocess.run([sys.executable, __file__, "--controls", term],
                         capture_output=True, text=True, check=True).stdout
    found = {chr(int(b)) for b in out.split()} - {"\x07"}  # folio never rings the bell
    return {"\r", "\n", "\b", "\t", "\x1b"} | found


def check_sequences(text, allowed):
    """Walks the output: every ESC starts a sequence of a known, harmless form."""
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\x1b":
            i = sequence_end(text, i)
            continue
        if ord(c) < 0x20 and c not in allowed:
            fail("control %r outside a sequence at %d: %r" % (c, i, text[max(0, i - 30):i + 30]))
        if 0x80 <= ord(c) <= 0x9f:
            fail("C1 code point U+%04X at %d" % (ord(c), i))
        i += 1


def sequence_end(text, i):
    rest = text[i + 1:i + 64]
    csi = re.match(r"\[[0-?]*[ -/]*[@-~]", rest)
    if csi:
        return i + 1 + csi.end()
    if re.match(r"[()*+][0-9A-Za-z]", rest):
        return i + 3
    if rest[:1] in ("]", "P", "_", "^", "X"):
        fail("string sequence in the output: %r" % text[i:i + 40])
    if rest[:1] and rest[0] in "=>78MDEH":
        return i + 2
    fail("unknown escape in the output: %r" % text[i:i + 20])


def check_output(output, allowed):
    try:
        text = output.decode("utf-8")
    except UnicodeDecodeError as e:
        fail("output is not UTF-8: %s at %r" % (e, output[max(0, e.start - 20):e.start + 20]))
    check_sequences(text, allowed)
    for payload in PAYLOADS:
        intact = payload.rstrip(b"\x07\x9c\\").rstrip(b"\x1b")
        if intact in output:
            fail("the book's sequence %r reached the terminal" % intact)
    # The book's text did arrive, as screen characters.
    for word in ("WIPE", "EVILTITLE", "REDTEXT", "CSIEIGHT", "DEL", "MARKWIPE"):
        if word not in text:
            fail("the book's text %r was not shown" % word)
    return text


def check_restored(folio, text):
    lflag = folio.modes[3]
    if not (lflag & termios.ICANON and lflag & termios.ECHO):
        fail("icanon or echo still off after folio")
    for on, off in (("\x1b[?1003h", "\x1b[?1003l"), ("\x1b[?1000h", "\x1b[?1000l"),
                    ("\x1b[?25l", "\x1b[?25h")):
        if on in text and text.rfind(off) < text.rfind(on):
            fail("%r was not undone at the end" % on)


def open_chapter(folio_path, directory, term):
    folio = Folio(folio_path, directory, term)
    folio.wait_for(b"QUIT", 0)
    at = len(folio.output)
    folio.send(b"\r")  # open the entry
    folio.wait_for(b"F1]", at)
    return folio


def run(folio_path, term):
    with tempfile.TemporaryDirectory() as directory:
        book_files(directory)
        folio = open_chapter(folio_path, directory, term)
        folio.send(b"\x1b")  # back to the menu
        at = len(folio.output)
        folio.wait_for(b"QUIT", at)
        folio.send(b"\x1b")  # and out
        status = folio.wait_exit()
        if status != 0:
            fail("%s: exit status %d" % (term, status))
        text = check_output(folio.output, allowed_controls(term))
        check_restored(folio, text)
        print("ok %s: %d bytes checked" % (term, len(folio.output)))


def run_killed(folio_path, term, signo):
    """Killed from outside while it shows the chapter: the terminal comes back."""
    with tempfile.TemporaryDirectory() as directory:
        book_files(directory)
        folio = open_chapter(folio_path, directory, term)
        folio.process.send_signal(signo)
        status = folio.wait_exit()
        if status != -signo:
            fail("%s: killed by %s, exit status %d" % (term, signo.name, status))
        check_restored(folio, check_output(folio.output, allowed_controls(term)))
        print("ok %s: restored after %s" % (term, signo.name))


def main():
    if sys.argv[1:2] == ["--controls"]:
        capability_controls(sys.argv[2])
        return
    if len(sys.argv) < 3:
        fail(__doc__.strip().splitlines()[-1])
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    folio = os.path.abspath(sys.argv[1])
    for term in sys.argv[2:]:
        run(folio, term)
    for signo in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGSEGV, signal.SIGABRT):
        run_killed(folio, sys.argv[2], signo)


if __name__ == "__main__":
    main()
