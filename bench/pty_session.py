"""A program on an 80 x 25 pseudo-terminal, as a user's terminal runs it.

A reader process takes every chunk the program writes the moment it comes and
passes it on stamped with that time; the terminal emulator (pyte) works in the
harness process, so its own speed never delays a stamp. A key is sent once the
screen it follows has shown, and its time is from its sending to the stamp of
the chunk that made the awaited screen. The emulator answers none of the
queries a program may send (device attributes, cursor position, colours), as
a terminal without them; no program here waits for an answer.

Also the figures read from /proc: the memory (peak resident size, RssAnon),
processor time and the context switches of every thread (a wake-up or a
preemption).
"""
import atexit
import fcntl
import functools
import os
import pty
import select
import signal
import struct
import subprocess
import termios
import time

import pyte

COLS, ROWS = 80, 25
KEY_TIMEOUT = 1.0  # a key unanswered this long, the program idle, is taken as lost
DECCKM = 1 << 5  # pyte keeps private mode 1 (cursor keys) shifted by 5


class Screen(pyte.Screen):
    """pyte's screen with the controls it lacks that ncurses and vim use:
    scrolling the margins up or down by n lines (CSI S, CSI T), repeating the
    last character (CSI b), and private forms of SGR (xterm's key modes),
    which change nothing that is shown."""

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

    def select_graphic_rendition(self, *attrs, private=False, **kwargs):
        if not private:
            super().select_graphic_rendition(*attrs)


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down", b="repeat_last")


def environment(term, home):
    """The caller's environment without anything that configures less or vim
    (LESS*, VIM*, EXINIT, XDG_* directories, the X display), HOME set to an
    empty directory, the locale C.UTF-8 and TERM as given."""
    dropped = ("LESS", "VIM", "MYVIMRC", "EXINIT", "XDG_", "DISPLAY", "COLUMNS", "LINES")
    env = {k: v for k, v in os.environ.items() if not k.startswith(dropped)}
    env.update(TERM=term, HOME=home, LC_ALL="C.UTF-8")
    return env


def stamp_output(fd, pipe):
    """The reader process: every chunk the program writes, read at once and
    passed on with the time it was read."""
    header = struct.Struct("dI")
    while True:
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            data = b""
        view = memoryview(header.pack(time.perf_counter(), len(data)) + data)
        while view:
            view = view[os.write(pipe, view):]
        if not data:
            os._exit(0)


LIVE = set()  # sessions not yet closed, ended when the harness stops early
atexit.register(lambda: [session.abandon() for session in list(LIVE)])


class Session:
    """One program on a pseudo-terminal of 80 x 25, its output fed to pyte."""

    HEADER = struct.Struct("dI")

    def __init__(self, argv, cwd, term, home):
        self.term = term
        self.screen = Screen(COLS, ROWS)
        self.stream = Stream(self.screen)
        self.bytes = 0
        self.resent = 0
        self.exited = False
        self.reaped = False
        env = environment(term, home)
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
        self._rows = None
        LIVE.add(self)

    def _take(self):
        """The stamped chunks complete in what has come through the pipe."""
        chunks, size = [], self.HEADER.size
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
                self._rows = None
            r, _, _ = select.select([self.pipe], [], [], 0)
        return got

    def rows(self):
        """The screen's rows as text, made again only after new output."""
        if self._rows is None:
            self._rows = ["".join(cell.data for cell in map(line.__getitem__, range(COLS)))
                          for line in map(self.screen.buffer.__getitem__, range(ROWS))]
        return self._rows

    def text(self):
        return "\n".join(self.rows())

    def wait_for(self, predicate, limit=120.0):
        """The time at which what made predicate(self) hold was read."""
        end = time.perf_counter() + limit
        if predicate(self):
            return time.perf_counter()
        while True:
            if self.exited or time.perf_counter() > end:
                raise TimeoutError(f"{self.term}: the screen never showed what was waited "
                                   "for:\n" + self.text())
            if self.pump(0.05) and predicate(self):
                return self.arrived

    def send_until(self, data, predicate, limit=120.0, resend_after=KEY_TIMEOUT):
        """Sends data and waits. A key that has shown nothing after
        `resend_after` s (None: never) while the program did no work (it
        used under 2 % of a processor and is not running or reading the
        disk) is taken as lost and sent again, counted in `resent`; one the
        program is still working on is waited for. Returns the time it was
        first sent and the time it was answered."""
        t0 = time.perf_counter()
        deadline = t0 + limit
        send = True
        while True:
            if send:
                os.write(self.fd, data)
            wait = deadline - time.perf_counter()
            if resend_after is not None:
                wait = min(wait, resend_after)
            cpu = cpu_ns(self.pid)
            try:
                return t0, self.wait_for(predicate, wait)
            except TimeoutError:
                if time.perf_counter() >= deadline or self.exited or resend_after is None:
                    raise
            send = cpu_ns(self.pid) - cpu < wait * 0.02e9 and not busy(self.pid)
            self.resent += send

    def timed(self, data, predicate, **kwargs):
        """Seconds from sending data to the screen that predicate accepts."""
        t0, t1 = self.send_until(data, predicate, **kwargs)
        return t1 - t0

    def send(self, data):
        os.write(self.fd, data)

    def settle(self, quiet=0.03, limit=30.0):
        """Reads until the program has written nothing for `quiet` s and has
        used under 2 % of a processor over that while: it waits for a key,
        any work it does while waiting (a look-ahead) done."""
        end = time.perf_counter() + limit
        cpu = cpu_ns(self.pid)
        while time.perf_counter() < end and not self.exited:
            while self.pump(quiet):
                pass
            now = cpu_ns(self.pid)
            if now - cpu < quiet * 0.02e9:
                return
            cpu = now

    def key(self, name):
        """The bytes of a terminal key as the terminal sends it: the terminfo
        form, which is that of cursor-key application mode, or the ESC [ form
        while the program has that mode off."""
        value = terminfo(self.term, name)
        if value.startswith(b"\x1bO") and DECCKM not in self.screen.mode:
            value = b"\x1b[" + value[2:]
        return value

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


@functools.lru_cache(maxsize=None)
def terminfo(term, name):
    """A string capability of the terminal type, as tput gives it."""
    value = subprocess.run(["tput", "-T", term, name], capture_output=True).stdout
    if not value:
        raise SystemExit(f"the terminal type {term} has no {name}")
    return value


def _tasks(pid, name):
    """The contents of one /proc file of every thread of the process."""
    base = f"/proc/{pid}/task"
    texts = []
    for task in os.listdir(base) if os.path.isdir(base) else []:
        try:
            with open(f"{base}/{task}/{name}") as f:
                texts.append(f.read())
        except OSError:
            pass
    return texts


def cpu_ns(pid):
    """Time on a processor of all the process's threads, in nanoseconds."""
    return sum(int(text.split()[0]) for text in _tasks(pid, "schedstat"))


def switches(pid, kinds=("voluntary", "nonvoluntary")):
    """Context switches of all its threads: voluntary ones (a sleep that
    ended: a wake-up), nonvoluntary ones (a preemption) or both."""
    names = tuple(f"{kind}_ctxt_switches:" for kind in kinds)
    total = 0
    for text in _tasks(pid, "status"):
        for line in text.splitlines():
            if line.startswith(names):
                total += int(line.split()[1])
    return total


def busy(pid):
    """Whether the process is running or waiting for the disk."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("R", "D")
    except OSError:
        return False


def memory_kib(pid):
    """The process's memory figures in KiB from /proc/PID/status: VmHWM
    (the peak resident size), VmRSS, RssAnon, RssFile and RssShmem."""
    names = ("VmHWM:", "VmRSS:", "RssAnon:", "RssFile:", "RssShmem:")
    with open(f"/proc/{pid}/status") as f:
        return {line.split(":")[0]: int(line.split()[1]) for line in f if line.startswith(names)}
