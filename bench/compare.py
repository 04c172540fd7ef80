#!/usr/bin/python3
"""folio against less and vim, as a user runs them.

Each program runs on an 80 x 25 pseudo-terminal read through a terminal
emulator (pty_session.py), on the same generated file with the same TERM
(xterm-256color but where a row names another). Each key is sent once the
screen before it has shown, and is timed from its sending until the screen
it makes shows; no figure comes from a fixed sleep. A key that shows nothing
for a second while the program does no work is taken as lost and sent again
(its time still counted from the first sending); the table's footnote says
where, and a run marked as an outlier says whether its key was sent again.
Each session ends with SIGTERM once measured, its memory figures read from
/proc/PID/status just before.

Within each repetition the programs run one after another, in an order that
turns from one repetition to the next, and every ratio is folio's figure
over the peer's in the same repetition. For every row and program the table
gives min / median / max over the repetitions, the same for the ratios, and
the issue's target where the row has one; a run over 3 x the median of its
row is marked "!" and named under the table. One untimed warm-up repetition
comes first, except for the 1 GB chapter and the searches, whose programs
and files the rows before them have warmed; the page cache holds each file
(read through before each repetition) but in the "not cached" rows, for
which the file's pages are dropped from it (posix_fadvise) just before the
program starts. The column "limit" is what no program can beat on the same
file, as the row says: `cat FILE > /dev/null` of the cached file, timed in
the same repetition, or memchr_pass (a fresh process mapping the file and
looking for its first LF, bench/memchr_pass.cpp).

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

Keys: readers.py. A one-line scroll is folio's Down arrow against less's j
and vim's Ctrl-E (their own keys), then the Down arrow for all (vim's cursor
first put on the bottom row with L, so that each arrow scrolls).

End: "at once" is End sent the moment the first page shows, before folio
passes the chapter ahead of its window (from 20 ms into a wait); "once idle"
is End sent once the program has written nothing for 100 ms and used under
2 % of a processor meanwhile (folio's look-ahead done, up to 64 MiB); "again"
is End after Home after that, the chapter unchanged. "The key after End" is
sent the moment End-at-once's last page shows and timed until its own
screen shows, on a machine quiet and then loaded with one busy loop on every
core (load.py).

Searches: for the phrase that only the last line holds, from the first page,
until the hit shows; for a phrase no line holds until the program says so
(folio's "Nothing found.", less's "Pattern not found", vim's E486); in code
page chapters of prose and in UTF-8 ones of Greek, Cyrillic and Japanese.

Idle: the share of one processor and the context switches of all threads a
second (each a wake-up or a preemption), over --idle-seconds; bench/idle.sh
(folio in tmux with the mouse on, four places, and autoscrolling at speed 9)
is run too and its figures folded into the table, the autoscroll's as
wake-ups a step (its screens written).

--svg draws the End and search rows against chapter size (plot.py).

  bench/compare.py BUILD/folio [--runs N] [--huge 0|1] [--huge-runs N]
                   [--idle-seconds S] [--markdown FILE] [--json FILE]
                   [--svg FILE] [--phases "1 GB,idle"] [--parts keys,steady]
                   ...   (--help lists them all)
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
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chapters  # noqa: E402
import plot  # noqa: E402
from chapters import ABSENT, FIRST, LAST, PHRASE, SCRIPTS, line_prefix, long_prefix  # noqa: E402
from load import CpuHogs  # noqa: E402
from pty_session import Session, cpu_ns, memory_kib, switches  # noqa: E402
from readers import (AFTER_END_KEYS, SLOW, Folio, Less, Vim, after_end_shown,  # noqa: E402
                     any_row_starts, menu_shown, rows_start)
from table import Ratio, Table, Within, outlier_lines, table_lines  # noqa: E402

TERM = "xterm-256color"
SCROLL_TERMS = ("xterm-256color", "vt100", "xterm", "screen", "linux")
NUMBERED_LINES = 30000
SCROLL_KEYS = 50
HITS_BEFORE, HITS_TIMED = 24, 50  # next hits untimed (vim's cursor to the bottom), timed
IDLE_QUIET = 0.1  # "once idle": this long without output or work
SIZES = {"1 MB": 10 ** 6, "10 MB": 10 ** 7, "100 MB": 10 ** 8, "1 GB": 10 ** 9}
SCRIPT_BYTES = 32 << 20  # each UTF-8 chapter
KEY_MOST = 0.005  # the key after End acts within this, loaded or not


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
        self.first_rows = {}  # book directory -> its first page's top row, where not FIRST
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

    def repetitions(self, runs, warmup=True, only=None):
        """(the repetition's number, None for the warm-up; the readers in this
        repetition's order). only: {program: n}, a program that takes part in
        the first n repetitions alone (0: none)."""
        only = only or {}
        total = runs + (1 if warmup else 0)
        for r in range(total):
            rep = r - (total - runs)
            turn = r % len(self.readers)
            order = self.readers[turn:] + self.readers[:turn]
            yield (rep if rep >= 0 else None), [
                x for x in order if max(rep, 0) < only.get(x.name, runs)]

    def record(self, rep, key, reader, value, note=None):
        if rep is not None:
            name = reader if isinstance(reader, str) else reader.name
            self.table.add(key, name, value, rep, note)

    def start_rows(self, key, text):
        self.table.row(("start",) + key, f"start to first page, {text}", "ms")
        self.table.row(("open",) + key, "  folio: Enter in the menu to first page", "ms")

    def record_start(self, rep, key, reader, s, seconds):
        """The start, and folio's opening of the chapter from its menu."""
        self.record(rep, ("start",) + key, reader, seconds)
        if hasattr(s, "opening"):
            self.record(rep, ("open",) + key, reader, s.opening)

    def done(self, reader, s):
        """Ends the session once measured (SIGTERM: a quit key would only add
        the harness's time), counting the keys it had to send again."""
        if s.resent:
            key = (reader.name, self.phase)
            self.lost[key] = self.lost.get(key, 0) + s.resent
        s.abandon()


def timed_key(s, data, shown):
    """Seconds from sending data to the screen shown accepts, and a note
    when the key had to be sent again."""
    resent = s.resent
    seconds = s.timed(data, shown, limit=SLOW)
    again = s.resent - resent
    if not again:
        return seconds, None
    opening = (f"; its opening (Enter to the first page) took {s.opening * 1000:.1f} ms"
               if hasattr(s, "opening") else "")
    return seconds, (f"the key was sent again {again} time(s), nothing having shown for a "
                     f"second with the program idle{opening}")


def cat_seconds(path):
    with open(os.devnull, "wb") as null:
        t0 = time.perf_counter()
        subprocess.run(["cat", path], stdout=null, check=True)
        return time.perf_counter() - t0


def run_starts(ctx, label, book):
    """Start to the first page of a chapter that fits on it."""
    ctx.start_rows((label,), label)
    for rep, readers in ctx.repetitions(2 * ctx.args.runs):
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, rows_start((0, FIRST)))
            ctx.done(reader, s)
            ctx.record_start(rep, (label,), reader, s, start)


def end_rows(ctx, label, cold):
    t = ctx.table
    ctx.start_rows((label,), label)
    t.row(("end now", label), f"End at once, {label} (limit: cat FILE)", "ms",
          Ratio("less", 1.0))
    t.row(("end idle", label), f"End once idle, {label}", "ms", Ratio("less", 1.0))
    t.row(("end again", label), f"End again after Home, {label}", "ms")
    t.row(("rss", label), f"peak resident size (VmHWM), {label}", "kib")
    t.row(("anon", label), f"RssAnon at the end, {label}", "kib",
          Ratio("less", 1.1) if label == "1 GB" else None)
    if cold:
        t.row(("start cold", label), f"start, {label}, not cached", "ms")
        t.row(("end cold", label), f"End at once, {label}, not cached", "ms")


def end_at_once(ctx, rep, reader, book, label):
    s, start = reader.start(ctx, book, TERM, rows_start((0, FIRST)))
    end, note = timed_key(s, reader.end(s), any_row_starts(LAST))
    ctx.done(reader, s)
    ctx.record_start(rep, (label,), reader, s, start)
    ctx.record(rep, ("end now", label), reader, end, note)


def end_idle_and_again(ctx, rep, reader, book, label):
    """End once idle, then Home and End again; the memory figures last."""
    first_page, last_line = rows_start((0, FIRST)), any_row_starts(LAST)
    s, start = reader.start(ctx, book, TERM, first_page)
    s.settle(IDLE_QUIET)
    end, note = timed_key(s, reader.end(s), last_line)
    s.settle()
    s.send_until(reader.home(s), first_page)
    s.settle(IDLE_QUIET)
    again, again_note = timed_key(s, reader.end(s), last_line)
    memory = memory_kib(s.pid)
    ctx.done(reader, s)
    ctx.record_start(rep, (label,), reader, s, start)
    ctx.record(rep, ("end idle", label), reader, end, note)
    ctx.record(rep, ("end again", label), reader, again, again_note)
    ctx.record(rep, ("rss", label), reader, memory.get("VmHWM"))
    ctx.record(rep, ("anon", label), reader, memory.get("RssAnon"))


def end_cold(ctx, rep, reader, book, label):
    chapters.evict(ctx.chapter_of(book))
    s, start = reader.start(ctx, book, TERM, rows_start((0, FIRST)))
    end, note = timed_key(s, reader.end(s), any_row_starts(LAST))
    ctx.done(reader, s)
    ctx.record(rep, ("start cold", label), reader, start)
    ctx.record(rep, ("end cold", label), reader, end, note)


def run_sizes(ctx, label, book, runs, warmup, cold):
    """Start, End at once, End once idle, End again, the memory, and (cold)
    End at once with the file not cached, on a prose chapter; cat of the
    cached file in each repetition as End's limit."""
    path = ctx.chapter_of(book)
    end_rows(ctx, label, cold)
    for rep, readers in ctx.repetitions(runs, warmup):
        chapters.warm(path)
        ctx.record(rep, ("end now", label), "limit", cat_seconds(path))
        for reader in readers:
            end_at_once(ctx, rep, reader, book, label)
        for reader in readers:
            end_idle_and_again(ctx, rep, reader, book, label)
        if cold and rep is not None:
            for reader in readers:
                end_cold(ctx, rep, reader, book, label)
    chapters.warm(path)


def run_end_steady(ctx, label, book, runs):
    """End at once and once idle, folio and less, `runs` times each: where a
    run stands out, which one and why."""
    t = ctx.table
    steady = Ratio("less", 1.0, steady=True)
    t.row(("end now many", label), f"End at once, {label}, {runs} runs", "ms", steady)
    t.row(("end idle many", label), f"End once idle, {label}, {runs} runs", "ms", steady)
    first_page, last_line = rows_start((0, FIRST)), any_row_starts(LAST)
    for rep, readers in ctx.repetitions(runs, warmup=False, only={"vim": 0}):
        for reader in readers:
            for key, idle in (("end now many", False), ("end idle many", True)):
                s, _ = reader.start(ctx, book, TERM, first_page)
                if idle:
                    s.settle(IDLE_QUIET)
                end, note = timed_key(s, reader.end(s), last_line)
                ctx.done(reader, s)
                ctx.record(rep, (key, label), reader, end, note)


def run_after_end(ctx, label, book, runs, loaded, less_runs):
    """Each key of AFTER_END_KEYS sent the moment End-at-once's last page
    shows, folio and less (in less_runs of the repetitions), timed until its
    own screen shows."""
    load = "loaded" if loaded else "quiet"
    for key in AFTER_END_KEYS:
        ctx.table.row(("after end", key, label, load), f"{key} right after End, {label}, {load}",
                      "ms", Within(KEY_MOST))
    first_page, last_line = rows_start((0, FIRST)), any_row_starts(LAST)
    for rep, readers in ctx.repetitions(runs, only={"vim": 0, "less": less_runs}):
        for reader in readers:
            for key in AFTER_END_KEYS:
                s, _ = reader.start(ctx, book, TERM, first_page)
                s.send_until(reader.end(s), last_line, limit=SLOW)
                shown = after_end_shown(reader, key)
                seconds, note = timed_key(s, reader.after_end(s)[key], shown)
                ctx.done(reader, s)
                ctx.record(rep, ("after end", key, label, load), reader, seconds, note)


def run_after_end_both(ctx, label, book, runs, less_runs):
    run_after_end(ctx, label, book, runs, False, less_runs)
    with CpuHogs():
        run_after_end(ctx, label, book, runs, True, less_runs)


def run_search(ctx, key, label, book, phrase, found, runs, only=None, target=None):
    """A search from the first page until found(reader) shows, with cat of
    the cached file in each repetition as its limit."""
    ctx.table.row(key, label, "ms", target)
    path = ctx.chapter_of(book)
    first_page = rows_start((0, ctx.first_rows.get(book, FIRST)))
    # The programs and the chapter are warm from the rows just before.
    for rep, readers in ctx.repetitions(runs, warmup=False, only=only):
        chapters.warm(path)
        ctx.record(rep, key, "limit", cat_seconds(path))
        for reader in readers:
            s, _ = reader.start(ctx, book, TERM, first_page)
            s.settle()
            seconds = reader.search(s, phrase, found(reader))
            ctx.done(reader, s)
            ctx.record(rep, key, reader, seconds)


def run_searches(ctx, label, book, runs, only=None, absent=True):
    """The phrase of the last line, and (absent) one in no line, in a code
    page chapter of prose; only: as for repetitions, but that less takes no
    part in the search for the phrase in no line where it is given."""
    cat = Ratio("limit", 1.0, "cat") if label == "1 GB" else None
    run_search(ctx, ("search", label), f"search, phrase on the last line, {label} (limit: cat)",
               book, PHRASE, lambda r: r.found(LAST), runs, only, cat)
    if absent:
        none = dict(only, less=0) if only else None
        run_search(ctx, ("absent", label), f"search, phrase in no line, {label} (limit: cat)",
                   book, ABSENT, lambda r: r.not_found, runs, none, cat)


def run_scripts(ctx, runs):
    """The searches in a UTF-8 chapter of each of SCRIPTS."""
    target = Ratio("limit", 2.0, "cat")
    size = f"{SCRIPT_BYTES >> 20} MiB"
    for name, script in SCRIPTS.items():
        book = ctx.book(f"script-{name}", chapters.scripts, SCRIPT_BYTES, name)
        ctx.first_rows[book] = script["first"]
        run_search(ctx, ("script", name, "last"), f"search, UTF-8 {name}, phrase on the last "
                   f"line, {size} (limit: cat)", book, script["phrase"],
                   lambda r, s=script: r.found(s["last"]), runs, target=target)
        run_search(ctx, ("script", name, "absent"), f"search, UTF-8 {name}, phrase in no line, "
                   f"{size} (limit: cat)", book, script["absent"], lambda r: r.not_found, runs,
                   target=target)
        ctx.remove(book)


def memchr_seconds(ctx, path):
    done = subprocess.run([ctx.args.memchr, path], capture_output=True, text=True, check=True)
    return float(done.stdout.split()[0])


def run_long_first(ctx, book, size):
    """Start until the line after a first line of `size` bytes shows; folio's
    Enter to that page against memchr_pass over the file in the same
    repetition, as it is and less folio's Enter to the first page of a
    chapter of 1 KB, opened in the same repetition."""
    t = ctx.table
    label = f"a first line of {size >> 20} MiB"
    t.row(("start", "first line"), f"start to first page, {label}", "ms")
    t.row(("open", "first line"), "  folio: Enter in the menu to first page (limit: memchr_pass)",
          "ms", Ratio("limit", 1.2, "memchr"))
    t.row(("open net", "first line"), "  the same less folio's Enter to the first page of 1 KB",
          "ms")
    path, small = ctx.chapter_of(book), ctx.book_named("prose-1k")
    second_line = rows_start((1, line_prefix(2)))
    folio = ctx.readers[0]
    for rep, readers in ctx.repetitions(ctx.args.runs):
        memchr = memchr_seconds(ctx, path)
        ctx.record(rep, ("open", "first line"), "limit", memchr)
        ctx.record(rep, ("open net", "first line"), "limit", memchr)
        for reader in readers:
            s, start = reader.start(ctx, book, TERM, second_line)
            ctx.done(reader, s)
            ctx.record_start(rep, ("first line",), reader, s, start)
            if reader is folio:
                opened = s.opening
        s, _ = folio.start(ctx, small, TERM, rows_start((0, FIRST)))
        ctx.done(folio, s)
        ctx.record(rep, ("open net", "first line"), folio, opened - s.opening)
def run_long_lines(ctx, book, count):
    t = ctx.table
    label = f"{count:,} lines of 10,000 characters"
    t.row(("long now",), f"End at once, {label}", "ms")
    t.row(("long idle",), f"End once idle, {label}", "ms")
    first_page = rows_start((0, long_prefix(1)))
    last_line = any_row_starts(long_prefix(count))
    for rep, readers in ctx.repetitions(ctx.args.runs):
        for reader in readers:
            for key, wait in (("long now", False), ("long idle", True)):
                s, _ = reader.start(ctx, book, TERM, first_page)
                if wait:
                    s.settle(IDLE_QUIET)
                end, note = timed_key(s, reader.end(s), last_line)
                ctx.done(reader, s)
                ctx.record(rep, (key,), reader, end, note)


def run_next_hits(ctx, book):
    """Next hits through a chapter with the phrase on every line."""
    t = ctx.table
    t.row(("hit ms",), "next hit, phrase on every line, time a hit", "ms")
    t.row(("hit bytes",), "next hit, phrase on every line, bytes a hit", "bytes")
    first_page = rows_start((0, line_prefix(1)))
    for rep, readers in ctx.repetitions(ctx.args.runs):
        for reader in readers:
            s, _ = reader.start(ctx, book, TERM, first_page)
            s.settle()
            reader.search(s, PHRASE, reader.hit_shown(1))
            for k in range(2, HITS_BEFORE + 2):
                s.send_until(reader.next_hit, reader.hit_shown(k))
            s.settle()
            s.bytes = 0
            times = [s.timed(reader.next_hit, reader.hit_shown(k))
                     for k in range(HITS_BEFORE + 2, HITS_BEFORE + 2 + HITS_TIMED)]
            s.settle()
            per_hit = s.bytes / HITS_TIMED
            ctx.done(reader, s)
            ctx.record(rep, ("hit ms",), reader, statistics.median(times))
            ctx.record(rep, ("hit bytes",), reader, per_hit)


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
    for rep, readers in ctx.repetitions(runs):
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
                    ctx.record(rep, ("scroll ms", term, how), reader, seconds)
                    ctx.record(rep, ("scroll bytes", term, how), reader, per_key)
                ctx.done(reader, s)


def idle_figures(s, seconds):
    """The share of one processor the program used over `seconds` and its
    wake-ups a second (voluntary context switches of all its threads)."""
    s.settle()
    pid = s.pid
    woken = lambda: switches(pid, ("voluntary",))  # noqa: E731
    cpu0, sw0, t0 = cpu_ns(pid), woken(), time.perf_counter()
    end = t0 + seconds
    while time.perf_counter() < end:
        s.pump(end - time.perf_counter())
    wall = time.perf_counter() - t0
    return 100 * (cpu_ns(pid) - cpu0) / 1e9 / wall, (woken() - sw0) / wall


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
            ctx.record(0, ("idle cpu", "menu"), reader, cpu)
            ctx.record(0, ("idle wake", "menu"), reader, wake)
            s.send_until(b"\r", first_page)
        else:
            s, _ = reader.start(ctx, book, TERM, first_page)
        cpu, wake = idle_figures(s, seconds)
        ctx.record(0, ("idle cpu", "viewer"), reader, cpu)
        ctx.record(0, ("idle wake", "viewer"), reader, wake)
        if not isinstance(reader, Folio):
            # The peers have no menu: their idle in the viewer stands beside folio's menu.
            ctx.record(0, ("idle cpu", "menu"), reader, cpu)
            ctx.record(0, ("idle wake", "menu"), reader, wake)
        ctx.done(reader, s)


def idle_script_rows(ctx, where, line, extra):
    """One place of idle.sh: CPU, wake-ups and preemptions and, autoscrolling,
    the steps and wake-ups a step; extra holds the lines under its first."""
    percent = float(line.split(" = ")[1].split("%")[0])
    rate = float(line.split("wake-ups (")[1].split()[0])
    figure = lambda text: next((float(x.split(", ")[1].split()[0]) for x in extra  # noqa: E731
                                if text in x), None)
    steps, preempted = figure("screens written"), figure("preemptions")
    t = ctx.table
    rows = [("tmux cpu", f"idle.sh, tmux, mouse on, {where}, CPU", "pct", percent, None),
            ("tmux wake", f"idle.sh, tmux, mouse on, {where}, wake-ups", "rate", rate, None),
            ("tmux preempt", f"idle.sh, {where}, preemptions", "rate", preempted, None)]
    if steps:
        rows += [("tmux steps", f"idle.sh, {where}, steps (screens written)", "rate", steps, None),
                 ("tmux per step", f"idle.sh, {where}, wake-ups a step", "step", rate / steps,
                  Within(1.1, "step"))]
    for name, label, kind, value, target in rows:
        if value is not None:
            t.row((name, where), label, kind, target)
            t.add((name, where), "folio", value)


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
    lines = done.stdout.splitlines()
    for i, line in enumerate(lines):
        # idle WHERE: C s of CPU over W s = P% of one CPU, N wake-ups (R a second)
        # then lines "  (N preemptions, R a second)" and, autoscrolling,
        # "  (N screens written, R a second)"
        if line.startswith("idle ") and "wake-ups (" in line:
            idle_script_rows(ctx, line[5:line.index(":")], line, lines[i + 1:i + 4])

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


def draw(ctx, path):
    """The End and search rows against chapter size, medians, as an SVG."""
    t = ctx.table
    panels = []
    for title, kind in (("End at once", "end now"), ("search, phrase on the last line", "search")):
        series = {}
        for program in ("folio", "less", "vim", "limit"):
            points = [(size, statistics.median(t.figures((kind, label), program)))
                      for label, size in SIZES.items()
                      if (kind, label) in t.rows and t.figures((kind, label), program)]
            if points:
                series["cat" if program == "limit" else program] = points
        panels.append((title, series))
    plot.svg(panels, path, "medians of the repetitions; cat is `cat FILE > /dev/null` of the "
             "cached file; both axes logarithmic; bench/compare.py")


def phases(ctx):
    """(name, work) in the order run; each big chapter is made just before
    its rows and removed after them."""
    args = ctx.args
    numbered = lambda: ctx.book("numbered", chapters.numbered, NUMBERED_LINES)  # noqa: E731
    # At 1 GB less takes about a minute a search and vim 10 s: each searches
    # once for the last line, and vim alone for the phrase in no line.
    few = {"less": 1, "vim": 1}

    def sized(label, runs, warmup, search_runs, keys=True, steady=0):
        size, parts = SIZES[label], args.parts.split(",")
        book = ctx.book(f"prose-{size}", chapters.prose, size)
        if "end" in parts:
            run_sizes(ctx, label, book, runs, warmup, cold=size >= 10 ** 8)
        if steady and "steady" in parts:
            run_end_steady(ctx, label, book, steady)
        huge = size >= 10 ** 9
        if keys and "keys" in parts:
            # less counts the lines up to the end for its line numbers (-n would
            # not) before it acts on a key after End: about 4 s at 1 GB
            run_after_end_both(ctx, label, book, args.runs, 1 if huge else args.runs)
        if "search" in parts:
            run_searches(ctx, label, book, search_runs, few if huge else None,
                         absent=size >= 10 ** 8)
        ctx.remove(book)

    work = [
        ("start, 1 KB", lambda: run_starts(ctx, "1 KB", ctx.book("prose-1k", chapters.prose,
                                                                   1000))),
        ("1 MB", lambda: sized("1 MB", args.runs, True, args.runs)),
        ("10 MB", lambda: sized("10 MB", args.runs, True, args.runs, keys=False)),
        ("100 MB", lambda: sized("100 MB", args.runs, True, args.search_runs)),
    ]
    if args.huge:
        work.append(("1 GB", lambda: sized("1 GB", args.huge_runs, False, args.huge_search_runs,
                                           steady=args.steady_runs)))
    work += [
        ("UTF-8 chapters", lambda: run_scripts(ctx, args.search_runs)),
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


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--search-runs", type=int, default=3,
                        help="repetitions of the 100 MB and UTF-8 searches (less: 2 s at 100 MB)")
    parser.add_argument("--huge", type=int, default=1, help="0 leaves out the 1 GB chapter")
    parser.add_argument("--huge-runs", type=int, default=3, help="repetitions at 1 GB")
    parser.add_argument("--huge-search-runs", type=int, default=5,
                        help="repetitions of folio's and cat's 1 GB searches (less and vim: one)")
    parser.add_argument("--steady-runs", type=int, default=20,
                        help="End at once and once idle at 1 GB, folio and less, this many times")
    parser.add_argument("--idle-seconds", type=float, default=3.0)
    parser.add_argument("--no-idle-script", action="store_true")
    parser.add_argument("--memchr", help="memchr_pass (default: bench/memchr_pass beside folio)")
    parser.add_argument("--markdown", help="also write the table to FILE in Markdown")
    parser.add_argument("--json", help="also write every repetition's figures to FILE")
    parser.add_argument("--svg", help="also draw the End and search rows to FILE")
    parser.add_argument("--dir", help="where to write the chapters (default: $TMPDIR)")
    parser.add_argument("--phases", help="only the phases named, with commas (\"1 MB,idle\")")
    parser.add_argument("--parts", default="end,steady,keys,search",
                        help="of each size's phase only these rows (End, its 20 runs, the key "
                        "after it, the searches)")
    args = parser.parse_args()
    args.memchr = args.memchr or os.path.join(os.path.dirname(os.path.abspath(args.binary)),
                                              "bench", "memchr_pass")
    if not os.access(args.memchr, os.X_OK):
        parser.error(f"{args.memchr} is not built (the target benchmarks builds it)")
    return args


def report(ctx, header, seconds):
    args = ctx.args
    print()
    print(header)
    huge = (f", {args.huge_runs} at 1 GB, {args.huge_search_runs} for its searches, less and "
            f"vim once" if args.huge else "")
    print(f"repetitions: {args.runs} ({args.search_runs} for the 100 MB and UTF-8 searches"
          f"{huge}); min / median / max over them, ratios of folio's figure over the peer's in "
          f"each; {seconds:.0f} s in all")
    print("\n".join(table_lines(ctx.table, markdown=False)))
    marked = outlier_lines(ctx.table)
    print("\n".join(marked))
    lost = "; ".join(f"{name}, {phase}: {n}" for (name, phase), n in ctx.lost.items())
    if lost:
        print(f"keys taken as lost (nothing shown a second after, the program idle) and sent "
              f"again, their time counted from the first sending: {lost}")
    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write(header + "\n\n" + "\n".join(table_lines(ctx.table, markdown=True)) + "\n")
            f.write("".join(f"\n{line}\n" for line in marked))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(ctx.table.as_json(), f, indent=1)
    if args.svg:
        draw(ctx, args.svg)


def main():
    args = arguments()
    started = time.perf_counter()
    work = tempfile.mkdtemp(prefix="folio-compare-", dir=args.dir)
    try:
        ctx = Context(args, work)
        header = f"folio, less and vim as a user runs them: {machine()}"
        print(header, flush=True)
        wanted = args.phases.split(",") if args.phases else None
        for name, run in phases(ctx):
            if wanted and name not in wanted and not name.startswith("start"):
                continue
            ctx.phase = name
            try:
                run()
            except Exception:  # the table of the phases done is still made
                traceback.print_exc()
                ctx.ok = False
            print(f"  {name}: done at {time.perf_counter() - started:.0f} s", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report(ctx, header, time.perf_counter() - started)
    return 0 if ctx.ok else 1


if __name__ == "__main__":
    sys.exit(main())
