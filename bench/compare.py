#!/usr/bin/python3
"""folio against less and vim, as a user runs them.

Each program runs on an 80 x 25 pseudo-terminal read through a terminal
emulator (pty_session.py), on the same generated file with the same TERM
(xterm-256color but where a row names another). Each key is sent once the
screen before it has shown, and is timed from its sending until the screen
it makes shows; no figure comes from a fixed sleep. A key that shows nothing
for a second while the program does no work is taken as lost and sent again
(its time still counted from the first sending), and the table's footnote
says where. Each session ends with SIGTERM once measured.

Within each repetition the programs run one after another, in an order that
turns from one repetition to the next, and every ratio is folio's figure
over the peer's in the same repetition: the table gives their min / median /
max over the repetitions, and each program's median. One untimed warm-up
repetition comes first, except for the 1 GB chapter and the searches, whose
programs and files the rows before them have warmed; the page cache holds
each file (read through before each repetition) but in the "not cached"
rows, for which the file's pages are dropped from it (posix_fadvise) just
before the program starts.

The peers, set to show the first 80 columns of a line as folio does and to
search without regard to case as folio does:
  less -S -I
  vim -R -u NONE -i NONE -N -n --cmd 'set nowrap ignorecase'
              (no vimrc, plugins, viminfo or swap file; vim reads the whole
              file before its first page)
all with HOME an empty directory and no LESS*, VIM*, EXINIT or XDG_*
variables. folio opens the file from a book of one entry whose sound line is
"no sound" (`folio FILE` would play its cues: 240 ms at each hit); its start
is spawn to the main menu plus Enter to the first page, the harness's time
between the two left out, and the row under it is the Enter alone.

Keys: End is folio's End, less's and vim's G; Home is folio's Home, less's g
and vim's gg; a search is folio's S, the phrase, Enter, and the others' /,
the phrase, Enter, each key typed once the one before shows, the Enter
timed; the next hit is folio's Enter at its prompt and the others' n. A
one-line scroll is folio's Down arrow against less's j and vim's Ctrl-E
(their own keys), then the Down arrow for all (vim's cursor first put on the
bottom row with L, so that each arrow scrolls).

End: "at once" is End sent the moment the first page shows, before folio
passes the chapter ahead of its window (from 20 ms into a wait); "once idle"
is End sent once the program has written nothing for 100 ms and used under
2 % of a processor meanwhile (folio's look-ahead done, up to 64 MiB); "again"
is End after Home after that, the chapter unchanged.

Idle: the share of one processor and the context switches of all threads a
second (each a wake-up or a preemption), over --idle-seconds; bench/idle.sh
(folio in tmux with the mouse on, four places) is run too and its figures
folded into the table.

  bench/compare.py BUILD/folio [--runs N] [--huge 0|1] [--huge-runs N]
                   [--idle-seconds S] [--markdown FILE] [--json FILE] ...
"""
import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chapters  # noqa: E402
from chapters import FIRST, LAST, PHRASE, PHRASE_COLUMN, line_prefix, long_prefix  # noqa: E402,E501
from pty_session import ROWS, Session, cpu_ns, peak_rss_kib, switches  # noqa: E402

TERM = "xterm-256color"
SCROLL_TERMS = ("xterm-256color", "vt100", "xterm", "screen", "linux")
NUMBERED_LINES = 30000
SCROLL_KEYS = 50
HITS_BEFORE, HITS_TIMED = 24, 50  # next hits untimed (vim's cursor to the bottom), timed
IDLE_QUIET = 0.1  # "once idle": this long without output or work
SLOW = 900.0  # the longest any one step may take


def rows_start(*pairs):
    """Screen rows n start with the texts: pairs of (n, text)."""
    return lambda s: all(s.rows()[n].startswith(t) for n, t in pairs)


def any_row_starts(text):
    return lambda s: any(r.startswith(text) for r in s.rows())


def type_each(s, text, shown):
    """Types text one key at a time, each once the one before has shown."""
    for n in range(1, len(text) + 1):
        s.send_until(text[n - 1].encode(), lambda x, t=text[:n]: shown(x, t))


def menu_shown(s):
    return "QUIT" in s.text()


def folio_prompt(s):
    return "to continue search" in s.rows()[ROWS - 1]


def cell_look(s, y):
    c = s.screen.buffer[y][0]
    return c.fg, c.bg, c.reverse


class Folio:
    name = "folio"

    def __init__(self, binary):
        self.binary = binary

    def start(self, ctx, book, term, first_page):
        s = Session([self.binary], book, term, ctx.home)
        t_menu = s.wait_for(menu_shown) - s.start
        s.settle()
        s.opening = s.timed(b"\r", first_page)
        return s, t_menu + s.opening

    def end(self, s):
        return s.key("kend")

    def home(self, s):
        return s.key("khome")

    def search(self, s, hit):
        """Seconds from Enter after the phrase to its hit and the prompt."""
        s.send_until(b"s", lambda x: "What are you looking for?" in x.text())
        s.settle()
        type_each(s, PHRASE, lambda x, t: any(t in r for r in x.rows()))
        s.settle()
        return s.timed(b"\r", lambda x: hit(x) and folio_prompt(x), limit=SLOW)

    next_hit = b"\r"

    @staticmethod
    def hit_shown(k):
        """The hit screen of line k: ten lines before it at the top, the hit
        line in the text's colours reversed, the prompt on row 25."""
        top = max(1, k - 10)
        y = k - top

        def shown(s):
            if not (rows_start((0, line_prefix(top)), (y, line_prefix(k)))(s) and folio_prompt(s)):
                return False
            return cell_look(s, y) != cell_look(s, y + 1 if y + 1 < ROWS - 1 else y - 1)

        return shown

    def scroll_keys(self, s):
        return [("own", None, s.key("kcud1")), ("arrow", None, s.key("kcud1"))]


def bottom_prompt(s, text):
    return s.rows()[ROWS - 1].startswith(text)


class Less:
    name = "less"
    argv = ["less", "-S", "-I"]

    def start(self, ctx, book, term, first_page):
        s = Session(self.argv + ["ch.txt"], book, term, ctx.home)
        return s, s.wait_for(first_page) - s.start

    def end(self, s):
        return b"G"

    def home(self, s):
        return b"g"

    def search(self, s, hit):
        s.send_until(b"/", lambda x: bottom_prompt(x, "/"))
        type_each(s, PHRASE, lambda x, t: bottom_prompt(x, "/" + t))
        s.settle()
        return s.timed(b"\r", hit, limit=SLOW)

    next_hit = b"n"

    @staticmethod
    def hit_shown(k):
        """less shows the line of the hit at the top."""
        return lambda s: s.rows()[0].startswith(line_prefix(k)) and not bottom_prompt(s, "/")

    def scroll_keys(self, s):
        return [("own", None, b"j"), ("arrow", None, s.key("kcud1"))]


class Vim(Less):
    name = "vim"
    argv = ["vim", "-R", "-u", "NONE", "-i", "NONE", "-N", "-n",
            "--cmd", "set nowrap ignorecase"]

    def home(self, s):
        return b"gg"

    @staticmethod
    def hit_shown(k):
        """vim moves its cursor to the hit, scrolling only when it must."""
        return lambda s: (s.rows()[s.screen.cursor.y].startswith(line_prefix(k))
                          and s.screen.cursor.x == PHRASE_COLUMN)

    def scroll_keys(self, s):
        def cursor_to_bottom(x):
            x.send_until(b"L", lambda y: y.screen.cursor.y == ROWS - 2)

        return [("own", None, b"\x05"), ("arrow", cursor_to_bottom, s.key("kcud1"))]


class Table:
    """Rows of figures: for each program one value per repetition."""

    def __init__(self):
        self.rows = {}  # id -> (label, kind)
        self.values = {}  # id -> {program: [value or None per repetition]}

    def row(self, key, label, kind):
        self.rows.setdefault(key, (label, kind))
        self.values.setdefault(key, {})

    def add(self, key, program, value):
        self.values[key].setdefault(program, []).append(value)


class Context:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.home = os.path.join(work, "home")
        os.mkdir(self.home)
        self.readers = [Folio(os.path.abspath(args.binary)), Less(), Vim()]
        self.table = Table()
        self.chapters = {}  # book directory -> chapter path
        self.lost = {}  # (program, phase) -> keys taken as lost and sent again
        self.phase = ""
        self.ok = True

    def book(self, name, make, *make_args):
        """A book directory holding one chapter made by make(path, ...)."""
        book = os.path.join(self.work, name)
        os.mkdir(book)
        path = os.path.join(book, "ch.txt")
        make(path, *make_args)
        chapters.make_book(book, "ch.txt")
        self.chapters[book] = path
        return book

    def chapter_of(self, book):
        return self.chapters[book]

    def book_named(self, name):
        return os.path.join(self.work, name)

    def remove(self, book):
        shutil.rmtree(book)
        del self.chapters[book]

    def repetitions(self, runs, warmup=True):
        """(index, readers in this repetition's order, whether it is kept)."""
        total = runs + (1 if warmup else 0)
        for r in range(total):
            kept = r >= total - runs
            turn = r % len(self.readers)
            yield r, self.readers[turn:] + self.readers[:turn], kept

    def record(self, kept, key, reader, value):
        if kept:
            self.table.add(key, reader.name, value)

    def start_rows(self, key, text):
        self.table.row(("start",) + key, f"start to first page, {text}", "ms")
        self.table.row(("open",) + key, "  folio: Enter in the menu to first page", "ms")

    def record_start(self, kept, key, reader, s, seconds):
        """The start, and folio's opening of the chapter from its menu."""
        self.record(kept, ("start",) + key, reader, seconds)
        if hasattr(s, "opening"):
            self.record(kept, ("open",) + key, reader, s.opening)

    def done(self, reader, s):
        """Ends the session once measured (SIGTERM: a quit key would only add
        the harness's time), counting the keys it had to send again."""
        if s.resent:
            key = (reader.name, self.phase)
            self.lost[key] = self.lost.get(key, 0) + s.resent
        s.abandon()


def cat_seconds(path):
    with open(os.devnull, "wb") as null:
        t0 = time.perf_counter()
        subprocess.run(["cat", path], stdout=null, check=True)
        return time.perf_counter() - t0


def run_starts(ctx, label, book):
    """Start to the first page of a chapter that fits on it."""
    ctx.start_rows((label,), label)
    for _, readers, kept in ctx.repetitions(2 * ctx.args.runs):
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, rows_start((0, FIRST)))
            ctx.done(reader, s)
            ctx.record_start(kept, (label,), reader, s, start)


def run_sizes(ctx, label, book, runs, warmup, cold):
    """Start, End at once, End once idle, End again, and (cold) End at once
    with the file not cached, on a prose chapter."""
    t = ctx.table
    first_page = rows_start((0, FIRST))
    last_line = any_row_starts(LAST)
    path = ctx.chapter_of(book)
    ctx.start_rows((label,), label)
    t.row(("end now", label), f"End at once, {label}", "ms")
    t.row(("end idle", label), f"End once idle, {label}", "ms")
    t.row(("end again", label), f"End again after Home, {label}", "ms")
    t.row(("rss", label), f"peak resident size, {label}", "kib")
    if cold:
        t.row(("start cold", label), f"start, {label}, not cached", "ms")
        t.row(("end cold", label), f"End at once, {label}, not cached", "ms")
        t.row(("end/cat", label), f"End at once / cat FILE, {label}", "x")
    for _, readers, kept in ctx.repetitions(runs, warmup):
        chapters.warm(path)
        cat = cat_seconds(path) if cold else None
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, first_page)
            end = s.timed(reader.end(s), last_line, limit=SLOW)
            ctx.done(reader, s)
            ctx.record_start(kept, (label,), reader, s, start)
            ctx.record(kept, ("end now", label), reader, end)
            if cold:
                ctx.record(kept, ("end/cat", label), reader, end / cat)
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, first_page)
            s.settle(IDLE_QUIET)
            end = s.timed(reader.end(s), last_line, limit=SLOW)
            s.settle()
            s.send_until(reader.home(s), first_page)
            s.settle(IDLE_QUIET)
            again = s.timed(reader.end(s), last_line, limit=SLOW)
            rss = peak_rss_kib(s.pid)
            ctx.done(reader, s)
            ctx.record_start(kept, (label,), reader, s, start)
            ctx.record(kept, ("end idle", label), reader, end)
            ctx.record(kept, ("end again", label), reader, again)
            ctx.record(kept, ("rss", label), reader, rss)
        if not cold or not kept:
            continue
        for reader in readers:
            chapters.evict(path)
            s, start = reader.start(ctx, book, TERM, first_page)
            end = s.timed(reader.end(s), last_line, limit=SLOW)
            ctx.done(reader, s)
            ctx.record(kept, ("start cold", label), reader, start)
            ctx.record(kept, ("end cold", label), reader, end)
        chapters.warm(path)


def run_search(ctx, label, book, runs):
    """The search for the phrase that only the last line holds."""
    t = ctx.table
    path = ctx.chapter_of(book)
    t.row(("search", label), f"search, last line only, {label}", "ms")
    t.row(("search/cat", label), f"search / cat FILE, {label}", "x")
    first_page = rows_start((0, FIRST))
    # The programs and the chapter are warm from the End rows just before.
    for _, readers, kept in ctx.repetitions(runs, warmup=False):
        chapters.warm(path)
        cat = cat_seconds(path)
        for reader in readers:
            s, _ = reader.start(ctx, book, TERM, first_page)
            s.settle()
            seconds = reader.search(s, any_row_starts(LAST))
            ctx.done(reader, s)
            ctx.record(kept, ("search", label), reader, seconds)
            ctx.record(kept, ("search/cat", label), reader, seconds / cat)


def run_long_lines(ctx, book, count):
    t = ctx.table
    label = f"{count:,} lines of 10,000 characters"
    t.row(("long now",), f"End at once, {label}", "ms")
    t.row(("long idle",), f"End once idle, {label}", "ms")
    first_page = rows_start((0, long_prefix(1)))
    last_line = any_row_starts(long_prefix(count))
    for _, readers, kept in ctx.repetitions(ctx.args.runs):
        for reader in readers:
            for key, wait in (("long now", False), ("long idle", True)):
                s, _ = reader.start(ctx, book, TERM, first_page)
                if wait:
                    s.settle(IDLE_QUIET)
                end = s.timed(reader.end(s), last_line, limit=SLOW)
                ctx.done(reader, s)
                ctx.record(kept, (key,), reader, end)


def run_long_first(ctx, book, size):
    """Start until the line after a first line of `size` bytes shows, and a
    memchr over that line (bytes.find of one byte) in the same repetition."""
    t = ctx.table
    label = f"a first line of {size >> 20} MiB"
    ctx.start_rows(("first line",), label)
    t.row(("first/memchr",), "  the same (folio: Enter to first page) / memchr over the line",
          "x")
    with open(ctx.chapter_of(book), "rb") as f:
        data = f.read()
    second_line = rows_start((1, line_prefix(2)))
    for _, readers, kept in ctx.repetitions(ctx.args.runs):
        t0 = time.perf_counter()
        data.find(b"\n")
        memchr = time.perf_counter() - t0
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, second_line)
            ctx.done(reader, s)
            ctx.record_start(kept, ("first line",), reader, s, start)
            ctx.record(kept, ("first/memchr",), reader, getattr(s, "opening", start) / memchr)


def run_next_hits(ctx, book):
    """Next hits through a chapter with the phrase on every line."""
    t = ctx.table
    t.row(("hit ms",), "next hit, phrase on every line, time a hit", "ms")
    t.row(("hit bytes",), "next hit, phrase on every line, bytes a hit", "bytes")
    first_page = rows_start((0, line_prefix(1)))
    for _, readers, kept in ctx.repetitions(ctx.args.runs):
        for reader in readers:
            s, _ = reader.start(ctx, book, TERM, first_page)
            s.settle()
            reader.search(s, reader.hit_shown(1))
            for k in range(2, HITS_BEFORE + 2):
                s.send_until(reader.next_hit, reader.hit_shown(k))
            s.settle()
            s.bytes = 0
            times = [s.timed(reader.next_hit, reader.hit_shown(k))
                     for k in range(HITS_BEFORE + 2, HITS_BEFORE + 2 + HITS_TIMED)]
            s.settle()
            per_hit = s.bytes / HITS_TIMED
            ctx.done(reader, s)
            ctx.record(kept, ("hit ms",), reader, statistics.median(times))
            ctx.record(kept, ("hit bytes",), reader, per_hit)


def scroll(s, key, first_line):
    """SCROLL_KEYS one-line scrolls from a page whose top row is first_line:
    the median time from a key to its page, and bytes written per key."""
    s.settle()
    s.bytes = 0
    times = [s.timed(key, rows_start((0, line_prefix(first_line + i + 1))))
             for i in range(SCROLL_KEYS)]
    s.settle()
    return statistics.median(times), s.bytes / SCROLL_KEYS


def run_scrolls(ctx, book, terms, runs):
    t = ctx.table
    first_page = rows_start((0, line_prefix(1)))
    for term in terms:
        for how, keys in (("own", "less j, vim Ctrl-E"), ("arrow", "Down arrow")):
            t.row(("scroll ms", term, how), f"scroll a line, {term}, time ({keys})", "ms")
            t.row(("scroll bytes", term, how), f"scroll a line, {term}, bytes ({keys})",
                  "bytes")
    for _, readers, kept in ctx.repetitions(runs):
        for term in terms:
            for reader in readers:
                s, _ = reader.start(ctx, book, term, first_page)
                top = 1
                for how, prepare, key in reader.scroll_keys(s):
                    if prepare:
                        s.settle()
                        prepare(s)
                    seconds, per_key = scroll(s, key, top)
                    top += SCROLL_KEYS
                    ctx.record(kept, ("scroll ms", term, how), reader, seconds)
                    ctx.record(kept, ("scroll bytes", term, how), reader, per_key)
                ctx.done(reader, s)


def idle_figures(s, seconds):
    """The share of one processor the program used over `seconds` and its
    wake-ups a second (context switches of all its threads)."""
    s.settle()
    pid = s.pid
    cpu0, sw0, t0 = cpu_ns(pid), switches(pid), time.perf_counter()
    end = t0 + seconds
    while time.perf_counter() < end:
        s.pump(end - time.perf_counter())
    wall = time.perf_counter() - t0
    return 100 * (cpu_ns(pid) - cpu0) / 1e9 / wall, (switches(pid) - sw0) / wall


def run_idle(ctx, book):
    """One program at a time, each once: folio at its main menu and in the
    viewer, less and vim in theirs, each on the first page of the chapter."""
    t = ctx.table
    seconds = ctx.args.idle_seconds
    for where in ("menu", "viewer"):
        text = ("folio at the main menu, the others in the viewer" if where == "menu"
                else "in the viewer")
        t.row(("idle cpu", where), f"idle {seconds:g} s, {text}, CPU", "pct")
        t.row(("idle wake", where), f"idle {seconds:g} s, {text}, wake-ups", "rate")
    first_page = rows_start((0, line_prefix(1)))
    for reader in ctx.readers:
        if isinstance(reader, Folio):
            s = Session([reader.binary], book, TERM, ctx.home)
            s.wait_for(menu_shown)
            cpu, wake = idle_figures(s, seconds)
            ctx.record(True, ("idle cpu", "menu"), reader, cpu)
            ctx.record(True, ("idle wake", "menu"), reader, wake)
            s.send_until(b"\r", first_page)
        else:
            s, _ = reader.start(ctx, book, TERM, first_page)
        cpu, wake = idle_figures(s, seconds)
        ctx.record(True, ("idle cpu", "viewer"), reader, cpu)
        ctx.record(True, ("idle wake", "viewer"), reader, wake)
        if not isinstance(reader, Folio):
            # The peers have no menu: their idle in the viewer stands beside folio's menu.
            ctx.record(True, ("idle cpu", "menu"), reader, cpu)
            ctx.record(True, ("idle wake", "menu"), reader, wake)
        ctx.done(reader, s)


def run_idle_script(ctx):
    """bench/idle.sh (folio in tmux with the mouse on), its lines folded in."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "idle.sh")
    env = dict(os.environ, FOLIO_IDLE_SECONDS=f"{ctx.args.idle_seconds:g}")
    done = subprocess.run(["bash", script, os.path.abspath(ctx.args.binary)], env=env,
                          capture_output=True, text=True)
    print(done.stdout, end="")
    if done.returncode != 0:
        print(done.stderr, end="")
        ctx.ok = False
        return
    for line in done.stdout.splitlines():
        # idle WHERE: C s of CPU over W s = P% of one CPU, N wake-ups (R a second)
        if not line.startswith("idle ") or "wake-ups (" not in line:
            continue
        where = line[5:line.index(":")]
        percent = float(line.split(" = ")[1].split("%")[0])
        rate = float(line.split("wake-ups (")[1].split()[0])
        t = ctx.table
        t.row(("tmux cpu", where), f"idle.sh, tmux, mouse on, {where}, CPU", "pct")
        t.row(("tmux wake", where), f"idle.sh, tmux, mouse on, {where}, wake-ups", "rate")
        t.add(("tmux cpu", where), "folio", percent)
        t.add(("tmux wake", where), "folio", rate)


def fmt(value, kind):
    if value is None:
        return "-"
    if kind == "kib":
        return f"{value:.0f}"
    if kind == "ms":
        value *= 1000
    if value == 0:
        return "0"
    for limit, digits in ((0.01, 4), (0.1, 3), (10, 2), (100, 1)):
        if abs(value) < limit:
            return f"{value:.{digits}f}"
    return f"{value:.0f}"


def ratio_text(folio, peer):
    """min / median / max of folio's value over the peer's, repetition by
    repetition."""
    pairs = [(f, p) for f, p in zip(folio, peer) if f is not None and p]
    if not pairs:
        return "-"
    ratios = sorted(f / p for f, p in pairs)
    if len(ratios) == 1:
        return fmt(ratios[0], "x")
    return " / ".join(fmt(r, "x") for r in (ratios[0], statistics.median(ratios), ratios[-1]))


UNITS = {"ms": "ms", "kib": "KiB", "bytes": "B", "x": "x", "pct": "%", "rate": "/s"}


def table_lines(table, markdown):
    head = ["measure", "unit", "runs", "folio", "less", "vim", "folio/less", "folio/vim"]
    lines = []
    for key, (label, kind) in table.rows.items():
        values = table.values[key]
        if markdown and label.startswith("  "):
            label = "&nbsp;&nbsp;" + label.lstrip()
        columns = [label, UNITS[kind], str(max((len(v) for v in values.values()), default=0))]
        for name in ("folio", "less", "vim"):
            got = [v for v in values.get(name, []) if v is not None]
            columns.append(fmt(statistics.median(got), kind) if got else "-")
        folio = values.get("folio", [])
        peers = [ratio_text(folio, values.get(name, [])) if kind != "x" else ""
                 for name in ("less", "vim")]
        lines.append(columns + peers)
    if markdown:
        out = ["| " + " | ".join(head) + " |", "|---|---|" + "---:|" * (len(head) - 2)]
        return out + ["| " + " | ".join(row) + " |" for row in lines]
    widths = [max(len(r[i]) for r in lines + [head]) for i in range(len(head))]
    form = lambda row: "  ".join(c.ljust(w) if i < 2 else c.rjust(w)  # noqa: E731
                                 for i, (c, w) in enumerate(zip(row, widths)))
    return [form(head)] + [form(row) for row in lines]


def machine():
    with open("/proc/cpuinfo") as f:
        model = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "?")
    with open("/proc/meminfo") as f:
        mem = int(f.readline().split()[1]) >> 20
    less = subprocess.run(["less", "--version"], capture_output=True, text=True).stdout
    vim = subprocess.run(["vim", "--version"], capture_output=True, text=True).stdout
    return (f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {os.cpu_count()} CPUs "
            f"({model}), {mem} GiB, {platform.release()}, load "
            f"{' '.join(open('/proc/loadavg').read().split()[:3])}; "
            f"{less.splitlines()[0] if less else 'less ?'}, "
            f"{vim.splitlines()[0].split('(')[0].strip() if vim else 'vim ?'}")


def phases(ctx):
    """(name, work) in the order run; each big chapter is made just before
    its rows and removed after them."""
    args = ctx.args
    numbered = lambda: ctx.book("numbered", chapters.numbered, NUMBERED_LINES)  # noqa: E731

    def sized(label, size, runs, warmup, search_runs):
        book = ctx.book(f"prose-{size}", chapters.prose, size)
        run_sizes(ctx, label, book, runs, warmup, cold=size >= 10 ** 8)
        if search_runs:
            run_search(ctx, label, book, search_runs)
        ctx.remove(book)

    work = [
        ("start, 1 KB", lambda: run_starts(ctx, "1 KB", ctx.book("prose-1k", chapters.prose,
                                                                   1000))),
        ("1 MB", lambda: sized("1 MB", 10 ** 6, args.runs, True, 0)),
        ("100 MB", lambda: sized("100 MB", 10 ** 8, args.runs, True, args.search_runs)),
    ]
    if args.huge:
        work.append(("1 GB", lambda: sized("1 GB", 10 ** 9, args.huge_runs, False,
                                           args.huge_search_runs)))
    work += [
        ("long lines", lambda: run_long_lines(ctx, ctx.book("long-lines", chapters.long_lines,
                                                            1000), 1000)),
        ("long first line", lambda: run_long_first(ctx, ctx.book(
            "long-first", chapters.long_first, 50 << 20), 50 << 20)),
        ("next hits", lambda: run_next_hits(ctx, ctx.book("every-line", chapters.numbered,
                                                          NUMBERED_LINES, True))),
        ("scrolls", lambda: run_scrolls(ctx, numbered(), SCROLL_TERMS[:2], args.runs)),
        # On the other terminals only the bytes are asked for, the same in every repetition.
        ("scrolls, other terminals", lambda: run_scrolls(ctx, ctx.book_named("numbered"),
                                                         SCROLL_TERMS[2:], 1)),
        ("idle", lambda: run_idle(ctx, ctx.book_named("numbered"))),
    ]
    if not args.no_idle_script:
        work.append(("idle.sh", lambda: run_idle_script(ctx)))
    return work


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--search-runs", type=int, default=3,
                        help="repetitions of the 100 MB search (less takes about 5 s)")
    parser.add_argument("--huge", type=int, default=1, help="0 leaves out the 1 GB chapter")
    parser.add_argument("--huge-runs", type=int, default=3, help="repetitions at 1 GB")
    parser.add_argument("--huge-search-runs", type=int, default=1,
                        help="repetitions of the 1 GB search (less takes about a minute)")
    parser.add_argument("--idle-seconds", type=float, default=3.0)
    parser.add_argument("--no-idle-script", action="store_true")
    parser.add_argument("--markdown", help="also write the table to FILE in Markdown")
    parser.add_argument("--json", help="also write every repetition's figures to FILE")
    parser.add_argument("--dir", help="where to write the chapters (default: $TMPDIR)")
    args = parser.parse_args()
    started = time.perf_counter()
    work = tempfile.mkdtemp(prefix="folio-compare-", dir=args.dir)
    try:
        ctx = Context(args, work)
        header = f"folio, less and vim as a user runs them: {machine()}"
        print(header, flush=True)
        for name, run in phases(ctx):
            ctx.phase = name
            run()
            print(f"  {name}: done at {time.perf_counter() - started:.0f} s", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print()
    print(header)
    print(f"repetitions: {args.runs} ({args.search_runs} for the 100 MB search, "
          f"{args.huge_runs} at 1 GB, {args.huge_search_runs} for its search); ratios "
          f"min / median / max of folio's figure over the peer's in each repetition; "
          f"{time.perf_counter() - started:.0f} s in all")
    print("\n".join(table_lines(ctx.table, markdown=False)))
    lost = "; ".join(f"{name}, {phase}: {n}" for (name, phase), n in ctx.lost.items())
    if lost:
        print(f"keys taken as lost (nothing shown a second after, the program idle) and sent "
              f"again, their time counted from the first sending: {lost}")
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(header + "\n\n" + "\n".join(table_lines(ctx.table, markdown=True)) + "\n")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({label: ctx.table.values[key] for key, (label, _) in ctx.table.rows.items()},
                      f, indent=1)
    return 0 if ctx.ok else 1


if __name__ == "__main__":
    sys.exit(main())
