#!/usr/bin/python3
"""The End key and the opening of long lines, folio against less, on
chapters of several sizes (see compare.py for the harness: a pty of 80 x 25
read by pyte, each key sent once the screen before it has shown, the
programs alternating; ratios are folio / less of the same repetition, given
as min / median / max).

  end, after a wait   End (less: G) pressed once the first page has shown for
                      0.3 s, until the chapter's last line shows; for folio
                      also until the status line is back on row 25, when the
                      window holds the state the forward shifts give (the
                      line count is made meanwhile), against `cat FILE >
                      /dev/null` on the warm file
  end, at once        End pressed the moment the first page shows, before any
                      work done ahead while the reader waits
  end, again          End once more after Home, on the unchanged chapter
  long first line     Enter in the menu (less: its start) until the first
                      page shows, on a chapter whose first line is 50 MB

The chapters are made of prose lines of 40 to 75 characters with CR LF
(1 MiB, 100 MiB and 1 GiB), and one of lines of 10,000 characters (20 MiB);
all are written to a temporary directory and removed afterwards. less runs
with -S, so that it cuts long lines as folio does instead of wrapping them,
but for the long first line, where it wraps and so need not find its end.

  bench/end_sizes.py BUILD/folio [--runs N] [--sizes 1,100,1024] [--dir DIR]
                     [--no-long-lines]
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare  # noqa: E402
import huge  # noqa: E402
from compare import ROWS, Session, key, row_starts  # noqa: E402

STATUS = "     Use arrows & Page keys."
WAIT_BEFORE_END = 0.3
LONG_WORDS = ("an unbroken run of words that goes on and on far past the edge of the "
              "screen so that the reader must find its end ").split()


def long_lines_chapter(path, size, width=10000):
    """Lines of `width` characters, CR LF after each, then huge.LAST."""
    line = (" ".join(LONG_WORDS) * (width // 40 + 2))[:width].encode() + b"\r\n"
    block = line * max(1, (1 << 20) // len(line))
    with open(path, "wb") as f:
        f.write(huge.FIRST.encode() + b" " + line)
        for _ in range(max(1, size // len(block))):
            f.write(block)
        f.write(huge.LAST.encode() + b"\r\n")


def long_first_line_chapter(path, size=50 << 20):
    """A first line of `size` bytes of words, then 1000 short lines."""
    unit = (" ".join(LONG_WORDS) + " ").encode()
    with open(path, "wb") as f:
        f.write(huge.FIRST.encode() + b" ")
        written = len(huge.FIRST) + 1
        block = unit * ((1 << 20) // len(unit))
        while written + len(block) < size:
            f.write(block)
            written += len(block)
        f.write(unit[: max(0, size - written)] + b"\r\n")
        for i in range(1, 1001):
            f.write(f"Short line {i:04d} after the long one\r\n".encode())


def last_line(s):
    return any(r.startswith(huge.LAST) for r in s.rows())


def status_back(s):
    return s.rows()[ROWS - 1].startswith(STATUS) and last_line(s)


def folio_open(binary, book):
    s = Session([binary], book)
    s.wait_for(lambda x: "QUIT" in x.text())
    s.settle()
    return s


def close_folio(s):
    s.close([(b"\x1b", lambda x: "QUIT" in x.text()), (b"\x1b", None)])


def folio_end(s, end_key):
    """(last page shown, status line back) after End, in s."""
    t0 = time.perf_counter()
    s.send(end_key)
    t_page = s.wait_for(last_line, 600) - t0
    if status_back(s):  # shown in the same screen
        return t_page, t_page
    return t_page, s.wait_for(status_back, 600) - t0


def run_folio(binary, book, first):
    """End after a wait, End at once, End again (each: page, exact)."""
    s = folio_open(binary, book)
    s.send_until(b"\r", row_starts(0, first), limit=600)
    s.settle(WAIT_BEFORE_END)
    after_wait = folio_end(s, key("kend", s))
    s.settle()
    close_folio(s)
    s = folio_open(binary, book)
    s.send_until(b"\r", row_starts(0, first), limit=600)
    at_once = folio_end(s, key("kend", s))
    s.settle()
    s.send_until(key("khome", s), row_starts(0, first))
    s.settle()
    again = folio_end(s, key("kend", s))
    s.settle()
    close_folio(s)
    return after_wait, at_once, again


def run_less(book, chapter, first):
    """G after a wait, G at once, G again after g."""
    times = []
    for wait in (True, False):
        s = Session(["less", "-I", "-S", chapter], book)
        s.wait_for(row_starts(0, first), 600)
        if wait:
            s.settle(WAIT_BEFORE_END)
        t0, t1 = s.send_until(b"G", last_line, limit=600, resend_after=None)
        times.append(t1 - t0)
        if not wait:
            s.settle()
            s.send_until(b"g", row_starts(0, first))
            s.settle()
            t0, t1 = s.send_until(b"G", last_line, limit=600, resend_after=None)
            times.append(t1 - t0)
        s.close([(b"q", None)])
    return times


def spread(values):
    return "{:.2f} / {:.2f} / {:.2f}".format(min(values), statistics.median(values), max(values))


def measure_end(binary, work, name, size, runs, make):
    book = os.path.join(work, name)
    os.mkdir(book)
    chapter = os.path.join(book, "ch.txt")
    make(chapter, size)
    compare.make_book(book, "ch.txt")
    first = huge.FIRST
    run_folio(binary, book, first)  # warm-up: the file in the cache
    run_less(book, chapter, first)
    folio, less = [], []
    for run in range(runs):
        for who in ("folio", "less") if run % 2 == 0 else ("less", "folio"):
            if who == "folio":
                folio.append(run_folio(binary, book, first))
            else:
                less.append(run_less(book, chapter, first))
    cat = huge.cat_seconds(chapter)
    shutil.rmtree(book, ignore_errors=True)
    rows = []
    for i, what in enumerate(("after a wait", "at once", "again")):
        f_page = [r[i][0] for r in folio]
        f_exact = [r[i][1] for r in folio]
        l_page = [r[i] for r in less]
        ratios = [f / l for f, l in zip(f_page, l_page)]
        rows.append((f"{name}, End {what}", statistics.median(f_page) * 1e3,
                     statistics.median(l_page) * 1e3, spread(ratios),
                     statistics.median(f_exact) * 1e3,
                     statistics.median(f_exact) / cat))
    return rows, cat


def measure_long_first_line(binary, work, runs):
    book = os.path.join(work, "longfirst")
    os.mkdir(book)
    chapter = os.path.join(book, "ch.txt")
    long_first_line_chapter(chapter)
    compare.make_book(book, "ch.txt")
    shown = lambda s: s.rows()[0].startswith(huge.FIRST) and s.rows()[1].startswith("Short line 0001")

    def one_folio():
        s = folio_open(binary, book)
        t0, t1 = s.send_until(b"\r", shown, limit=600, resend_after=None)
        s.settle()
        close_folio(s)
        return t1 - t0

    def one_less():  # wrapping: its first page is the first line's start
        s = Session(["less", "-I", chapter], book)
        t = s.wait_for(row_starts(0, huge.FIRST), 600) - s.start
        s.settle()
        s.close([(b"q", None)])
        return t

    one_folio(), one_less()
    f, l = [], []
    for run in range(runs):
        for who in ("folio", "less") if run % 2 == 0 else ("less", "folio"):
            (f if who == "folio" else l).append(one_folio() if who == "folio" else one_less())
    shutil.rmtree(book, ignore_errors=True)
    return ("long first line (50 MB), open", statistics.median(f) * 1e3,
            statistics.median(l) * 1e3, spread([a / b for a, b in zip(f, l)]), None, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="1,100,1024", help="prose chapters, in MiB")
    parser.add_argument("--dir", default=None)
    parser.add_argument("--no-long-lines", action="store_true",
                        help="leave out the chapters of long lines")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with open(os.devnull, "w") as null:
        compare.curses.setupterm(compare.TERM, null.fileno())
    work = tempfile.mkdtemp(prefix="folio-end-", dir=args.dir)
    rows, cats = [], []
    try:
        for mib in (int(x) for x in args.sizes.split(",") if x):
            r, cat = measure_end(binary, work, f"{mib} MiB", mib << 20, args.runs,
                                 huge.make_chapter)
            rows += r
            cats.append((f"{mib} MiB", cat))
        if not args.no_long_lines:
            r, cat = measure_end(binary, work, "10,000-char lines, 20 MiB", 20 << 20, args.runs,
                                 long_lines_chapter)
            rows += r
            cats.append(("10,000-char lines", cat))
            rows.append(measure_long_first_line(binary, work, args.runs))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"folio and less, TERM={compare.TERM}, 80 x 25, medians of {args.runs} alternating "
          "runs; folio/less per run as min / median / max")
    print(f"{'measure':44} {'folio ms':>9} {'less ms':>9} {'folio/less':>20} "
          f"{'exact ms':>9} {'exact/cat':>9}")
    for name, f, l, ratio, exact, per_cat in rows:
        extra = f"{exact:9.1f} {per_cat:9.2f}" if exact is not None else ""
        print(f"{name:44} {f:9.2f} {l:9.2f} {ratio:>20} {extra}")
    for name, cat in cats:
        print(f"cat {name} > /dev/null, warm: {cat * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
