#!/usr/bin/python3
"""Whole-program comparison of folio and less on an 80 x 25 pseudo-terminal.

Both programs run with the same TERM on the same generated chapter, in
alternating runs after one untimed warm-up run each. Each screen is read with
a terminal emulator (pyte) from the bytes the program wrote; nothing is
guessed from timing. Prints the medians and the folio/less ratio of:

  start      spawn to the first page (folio: spawn to the main menu of a
             one-entry book with "no sound", plus Enter to the first page;
             the time the harness takes between the two is left out); and
             for folio alone the second part, the chapter opened from the
             menu, against less's whole start. A start is a few milliseconds
             that move by a tenth from run to run here, so these two rows
             come from starts made alone, more of them (--start-runs)
  End        the End key (less: G) until the chapter's last line is shown,
             pressed once the first page has shown for 0.2 s; and again
             pressed at once after Home (g) has shown the first page, before
             folio's look-ahead (which starts 20 ms into a wait) has begun
  search     Enter after the phrase that only the last line holds (folio: S,
             the phrase, Enter; less -I: /phrase, Enter) until it is shown
  Down       200 down-arrow keys, each sent once the one before has shown
             (folio throws away keys typed ahead of a wait): the median time
             from a key to its page, and bytes written to the terminal per key
  memory     peak resident size (VmHWM) at the end of the run

  bench/compare.py BUILD/folio [--runs N] [--start-runs N]
"""
import argparse
import atexit
import curses
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

import pyte

TERM = "xterm-256color"
COLS, ROWS = 80, 25
LINES = 30000
PHRASE = "zebraquokka"
DOWN_KEYS = 200
KEY_TIMEOUT = 1.0  # a key not answered by then is taken as lost and sent again
WORDS = "the quick brown fox jumps over a lazy dog while readers turn pages".split()


def chapter_line(i, count):
    """Line i of a chapter of `count` lines: at most 79 characters, so that
    neither program wraps or cuts it; only the last one holds the phrase."""
    body = " ".join(WORDS[(i + k) % len(WORDS)] for k in range(6 + i % 3))
    tail = " " + PHRASE if i == count else ""
    return f"Line {i:06d} {body}{tail}"


def make_chapter(path, count, line_end="\n"):
    with open(path, "w", newline="") as f:
        for i in range(1, count + 1):
            f.write(chapter_line(i, count) + line_end)


def make_book(directory, chapter_name):
    """A book of one entry with the sound cues off."""
    cfg = ["Benchmark Book", "for folio", "", "no sound", ""]
    cfg += ["The chapter"] + [""] * 44 + [chapter_name]
    with open(os.path.join(directory, "bbok.cfg"), "w", newline="") as f:
        f.write("\r\n".join(cfg) + "\r\n")


def child_environment():
    env = {k: v for k, v in os.environ.items() if not k.startswith("LESS")}
    env.update(TERM=TERM, LC_ALL="C.UTF-8", LESSHISTFILE="-", LESSSECURE="1")
    env.pop("COLUMNS", None)
    env.pop("LINES", None)
    return env


class Screen(pyte.Screen):
    """pyte's screen with the controls it lacks that ncurses uses on xterm:
    scrolling the margins up or down by n lines (CSI S, CSI T) and repeating
    the last character (CSI b)."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.last_drawn = " "

    def draw(self, data):
        super().draw(data)
        if data:
            self.last_drawn = data[-1]

    def _scroll(self, count, at_bottom):
        top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
        y = self.cursor.y
        self.cursor.y = bottom if at_bottom else top
        for _ in range(max(1, count or 1)):
            self.index() if at_bottom else self.reverse_index()
        self.cursor.y = y

    def scroll_up(self, count=None, *args, **kwargs):
        self._scroll(count, True)

    def scroll_down(self, count=None, *args, **kwargs):
        self._scroll(count, False)

    def repeat_last(self, count=None, *args, **kwargs):
        self.draw(self.last_drawn * max(1, count or 1))


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down", b="repeat_last")


def stamp_output(fd, pipe):
    """The reader process: every chunk the program writes, read at once and
    passed on with the time it was read. The emulator then works in another
    process, so its own time never delays the stamps."""
    header = struct.Struct("dI")
    while True:
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            data = b""
        stamp = header.pack(time.perf_counter(), len(data))
        view = memoryview(stamp + data)
        while view:
            view = view[os.write(pipe, view):]
        if not data:
            os._exit(0)


LIVE = set()  # sessions not yet closed, ended when the comparison stops early
atexit.register(lambda: [session.abandon() for session in list(LIVE)])


class Session:
    """One program on a pseudo-terminal of 80 x 25, its output fed to pyte."""

    HEADER = struct.Struct("dI")

    def __init__(self, argv, cwd):
        self.screen = Screen(COLS, ROWS)
        self.stream = Stream(self.screen)
        self.bytes = 0
        self.resent = 0
        env = child_environment()
        self.start = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            try:
                # The size is set before the program starts, so it never sees another.
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.reaped = False
        self.exited = False
        self.arrived = self.start
        read_end, write_end = os.pipe()
        self.reader = os.fork()
        if self.reader == 0:
            os.close(read_end)
            null = os.open(os.devnull, os.O_RDWR)
            for std in (0, 1, 2):
                os.dup2(null, std)
            stamp_output(fd, write_end)
        os.close(write_end)
        self.pipe = read_end
        self.pending = b""
        LIVE.add(self)

    def _take(self):
        """The stamped chunks complete in what has come through the pipe."""
        chunks = []
        size = self.HEADER.size
        while len(self.pending) >= size:
            stamp, length = self.HEADER.unpack_from(self.pending)
            if len(self.pending) < size + length:
                break
            chunks.append((stamp, self.pending[size:size + length]))
            self.pending = self.pending[size + length:]
        return chunks

    def pump(self, timeout):
        """Feeds the emulator what the program wrote within `timeout` s and
        everything since; False if nothing came. `arrived` is the time the
        last of it was read from the terminal."""
        r, _, _ = select.select([self.pipe], [], [], timeout)
        got = False
        while r:
            data = os.read(self.pipe, 1 << 16)
            if not data:
                self.exited = True
                break
            self.pending += data
            for stamp, chunk in self._take():
                if not chunk:
                    self.exited = True
                    continue
                got = True
                self.arrived = stamp
                self.bytes += len(chunk)
                self.stream.feed(chunk)
            r, _, _ = select.select([self.pipe], [], [], 0)
        return got

    def rows(self):
        return self.screen.display

    def text(self):
        return "\n".join(self.screen.display)

    def wait_for(self, predicate, limit=120.0):
        """The time at which what made predicate(self) hold was read."""
        end = time.perf_counter() + limit
        if predicate(self):
            return time.perf_counter()
        while True:
            if self.exited or time.perf_counter() > end:
                raise TimeoutError("screen never showed what was waited for:\n" + self.text())
            if self.pump(0.05) and predicate(self):
                return self.arrived

    def send_until(self, data, predicate, limit=120.0, resend_after=KEY_TIMEOUT):
        """Sends data and waits; a key that has shown nothing after
        `resend_after` s (None: never) is taken as lost and sent again,
        counted in `resent`. Returns the times it was sent and answered."""
        t0 = time.perf_counter()
        deadline = t0 + limit
        while True:
            os.write(self.fd, data)
            wait = deadline - time.perf_counter()
            if resend_after is not None:
                wait = min(wait, resend_after)
            try:
                return t0, self.wait_for(predicate, wait)
            except TimeoutError:
                if time.perf_counter() >= deadline or self.exited or resend_after is None:
                    raise
                self.resent += 1

    def settle(self, quiet=0.2):
        """Reads until the program has written nothing for `quiet` s."""
        while self.pump(quiet):
            pass

    def send(self, data):
        os.write(self.fd, data)

    def peak_rss_kib(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self, quit_keys=()):
        """Ends the program with its own keys, or with SIGTERM when they fail."""
        for data, gone in quit_keys:
            try:
                os.write(self.fd, data)
                if gone is not None:
                    self.wait_for(gone, 5.0)
            except (OSError, TimeoutError):
                break
        end = time.perf_counter() + 5.0
        while time.perf_counter() < end:
            pid, _ = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.reaped = True
                break
            self.pump(0.05)
        self.abandon()

    def abandon(self):
        """Ends the program and the reader at once and closes their ends."""
        LIVE.discard(self)
        # A process already waited for is not signalled: its number may be reused.
        for pid in ([] if self.reaped else [self.pid]) + [self.reader]:
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == 0:
                    os.kill(pid, signal.SIGTERM)
                    os.waitpid(pid, 0)
            except ChildProcessError:
                pass
        self.reaped = True
        for fd in (self.fd, self.pipe):
            try:
                os.close(fd)
            except OSError:
                pass


DECCKM = 1 << 5  # pyte keeps private mode 1 (cursor keys) shifted by 5


def key(name, session=None):
    """The bytes of a terminal key as the terminal sends them: the terminfo
    form, which is that of cursor-key application mode, or the ESC [ form
    while the program has that mode off."""
    value = curses.tigetstr(name)
    if not value:
        sys.exit(f"the terminal type {TERM} has no {name} key")
    if session is not None and value.startswith(b"\x1bO") and DECCKM not in session.screen.mode:
        value = b"\x1b[" + value[2:]
    return value


def row_starts(n, text):
    return lambda s: s.rows()[n].startswith(text)


def any_row_starts(text):
    return lambda s: any(r.startswith(text) for r in s.rows())


def last_line_shown(count):
    return any_row_starts(f"Line {count:06d} ")


def phrase_hit_shown(count, extra=None):
    line = f"Line {count:06d} "

    def shown(s):
        hit = any(r.startswith(line) and PHRASE in r for r in s.rows())
        return hit and (extra is None or extra(s))

    return shown


def folio_prompt(s):
    return "to continue search" in s.rows()[ROWS - 1]


def down_arrows(s, first_line):
    """DOWN_KEYS down arrows from a page whose top row is line `first_line`:
    the median time from a key to its page (a key sent again after it was
    lost counts from its first sending), and the bytes written per key."""
    down = key("kcud1", s)
    s.settle()
    s.bytes = 0
    times = []
    for i in range(DOWN_KEYS):
        t0, t1 = s.send_until(down, row_starts(0, f"Line {first_line + i + 1:06d} "))
        times.append(t1 - t0)
    s.settle()
    return statistics.median(times) * 1000, s.bytes / DOWN_KEYS


def folio_type(s, text):
    """Types into folio's input box one key at a time, each once it shows."""
    for n in range(1, len(text) + 1):
        typed = text[:n]
        s.send_until(typed[-1].encode(), lambda x, t=typed: any(t in r for r in x.rows()))


def end_at_once(s, home, end, count):
    """End sent the moment Home has shown the first page."""
    s.settle()
    s.send_until(home, row_starts(0, "Line 000001 "))
    t0, t1 = s.send_until(end, last_line_shown(count))
    s.settle()
    return t1 - t0


def run_folio(binary, book, count):
    """(start, End, search, ms per Down, bytes per Down, peak KiB) for folio."""
    s = Session([binary], book)
    t_menu = s.wait_for(lambda x: "QUIT" in x.text()) - s.start
    s.settle()
    t0, t1 = s.send_until(b"\r", row_starts(0, "Line 000001 "))
    t_open = t1 - t0
    s.settle()
    t0, t1 = s.send_until(key("kend", s), last_line_shown(count))
    t_end = t1 - t0
    s.settle()
    s.send_until(key("khome", s), row_starts(0, "Line 000001 "))
    s.settle()
    s.send_until(b"s", lambda x: "What are you looking for?" in x.text())
    s.settle()
    folio_type(s, PHRASE)
    s.settle()
    t0, t1 = s.send_until(b"\r", phrase_hit_shown(count, folio_prompt))
    t_search = t1 - t0
    s.settle()
    s.send_until(b"x", lambda x: "to continue search" not in x.rows()[ROWS - 1])
    s.settle()
    s.send_until(key("khome", s), row_starts(0, "Line 000001 "))
    per_key, per_bytes = down_arrows(s, 1)
    t_end_at_once = end_at_once(s, key("khome", s), key("kend", s), count)
    rss = s.peak_rss_kib()
    resent = s.resent
    s.close([(b"\x1b", lambda x: "QUIT" in x.text()), (b"\x1b", None)])
    return (t_menu + t_open, t_open, t_end, t_end_at_once, t_search, per_key, per_bytes,
            rss), resent


def run_less(book, chapter, count):
    """The same measures for less -I."""
    s = Session(["less", "-I", chapter], book)
    t_start = s.wait_for(row_starts(0, "Line 000001 ")) - s.start
    s.settle()
    t0, t1 = s.send_until(b"G", last_line_shown(count))
    t_end = t1 - t0
    s.settle()
    s.send_until(b"g", row_starts(0, "Line 000001 "))
    s.settle()
    s.send_until(b"/" + PHRASE.encode(), lambda x: x.rows()[ROWS - 1].startswith("/" + PHRASE))
    s.settle()
    t0, t1 = s.send_until(b"\r", phrase_hit_shown(count))
    t_search = t1 - t0
    s.settle()
    s.send_until(b"g", row_starts(0, "Line 000001 "))
    per_key, per_bytes = down_arrows(s, 1)
    t_end_at_once = end_at_once(s, b"g", b"G", count)
    rss = s.peak_rss_kib()
    resent = s.resent
    s.close([(b"q", None)])
    # less shows the chapter as it starts: its start is also its opening.
    return (t_start, t_start, t_end, t_end_at_once, t_search, per_key, per_bytes, rss), resent


def start_folio(binary, book):
    """(start, opening) of folio alone: spawn to the menu, Enter to the page."""
    s = Session([binary], book)
    t_menu = s.wait_for(lambda x: "QUIT" in x.text()) - s.start
    s.settle()
    t0, t1 = s.send_until(b"\r", row_starts(0, "Line 000001 "))
    s.settle()
    s.close([(b"\x1b", lambda x: "QUIT" in x.text()), (b"\x1b", None)])
    return t_menu + t1 - t0, t1 - t0


def start_less(book, chapter):
    s = Session(["less", "-I", chapter], book)
    t_start = s.wait_for(row_starts(0, "Line 000001 ")) - s.start
    s.settle()
    s.close([(b"q", None)])
    return t_start, t_start


MEASURES = [
    ("start to first page (ms)", 1000.0, "{:.1f}"),
    ("  folio: Enter in the menu to first page", 1000.0, "{:.1f}"),
    ("End until the last line shows (ms)", 1000.0, "{:.1f}"),
    ("  End at once after Home (ms)", 1000.0, "{:.1f}"),
    ("search, last line (ms)", 1000.0, "{:.1f}"),
    ("Down key to its page, median (ms)", 1.0, "{:.2f}"),
    ("Down key, bytes written per key", 1.0, "{:.1f}"),
    ("peak resident memory (KiB)", 1.0, "{:.0f}"),
]


def print_table(folio, less, starts, title):
    """The start rows from `starts` (folio's and less's start-alone runs)."""
    print(title)
    print(f"{'measure':42} {'folio':>10} {'less':>10} {'folio/less':>11}")
    for i, (name, scale, fmt) in enumerate(MEASURES):
        f_runs, l_runs = (starts["folio"], starts["less"]) if i < 2 else (folio, less)
        f = statistics.median(r[i] for r in f_runs) * scale
        l = statistics.median(r[i] for r in l_runs) * scale
        ratio = f / l if l else float("nan")
        print(f"{name:42} {fmt.format(f):>10} {fmt.format(l):>10} {ratio:11.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--start-runs", type=int, default=21)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with open(os.devnull, "w") as null:
        curses.setupterm(TERM, null.fileno())
    with tempfile.TemporaryDirectory(prefix="folio-compare-") as book:
        chapter = os.path.join(book, "ch.txt")
        make_chapter(chapter, LINES)
        make_book(book, "ch.txt")
        run_folio(binary, book, LINES)  # warm-up: binaries, libraries and file in the cache
        run_less(book, chapter, LINES)
        folio, less, resent = [], [], {"folio": 0, "less": 0}
        for run in range(args.runs):
            for name in ("folio", "less") if run % 2 == 0 else ("less", "folio"):
                if name == "folio":
                    measures, lost = run_folio(binary, book, LINES)
                    folio.append(measures)
                else:
                    measures, lost = run_less(book, chapter, LINES)
                    less.append(measures)
                resent[name] += lost
        starts = {"folio": [], "less": []}
        for run in range(args.start_runs):
            for name in ("folio", "less") if run % 2 == 0 else ("less", "folio"):
                starts[name].append(start_folio(binary, book) if name == "folio"
                                    else start_less(book, chapter))
    print_table(folio, less, starts, f"folio and less, {LINES} lines, TERM={TERM}, 80 x 25, "
                f"medians of {args.runs} alternating runs ({args.start_runs} alternating "
                "starts alone for the start rows)")
    for name, count in resent.items():
        if count:
            print(f"({name}: keys not answered within {KEY_TIMEOUT} s and sent again: {count})")


if __name__ == "__main__":
    main()
