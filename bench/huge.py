#!/usr/bin/python3
"""folio on a chapter of 1 GiB, generated here and removed afterwards, and on
one of 1 MiB made of the same lines, on an 80 x 25 pseudo-terminal read with
pyte (see compare.py). For each: the End key until the last line shows, a
search for a phrase that only the last line holds, and the peak resident
size. The End walk and the search scan are set against `cat FILE >
/dev/null` on the warm file.

  bench/huge.py BUILD/folio [--dir DIRECTORY] [--gib N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare  # noqa: E402
from compare import PHRASE, Session, key, row_starts  # noqa: E402

FIRST = "The reader turns"
WORDS = ("the reader turns a page and then another while the rain falls softly on "
         "roofs of the old town where lamps are lit one by one").split()
LAST = f"The last line of the chapter holds {PHRASE}."


def block_of_lines(size):
    """About `size` bytes of prose lines of 40 to 75 characters, CR LF after
    each; the first starts with FIRST."""
    lines, total, i = [], 0, 0
    while total < size:
        n = 7 + i % 6
        words = WORDS[(i * 7) % len(WORDS):] + WORDS
        line = " ".join(words[:n]).capitalize()
        if i == 0:
            line = FIRST + " " + " ".join(WORDS[3:9])
        lines.append(line + "\r\n")
        total += len(lines[-1])
        i += 1
    return "".join(lines).encode()


def make_chapter(path, size):
    block = block_of_lines(1 << 20)
    with open(path, "wb") as f:
        for _ in range(max(1, size // len(block))):
            f.write(block)
        f.write(LAST.encode() + b"\r\n")
    return os.path.getsize(path)


def cat_seconds(path, runs=5):
    """`cat FILE > /dev/null` on the warm file: the median of `runs`."""
    times = []
    with open(os.devnull, "wb") as null:
        subprocess.run(["cat", path], stdout=null, check=True)
        for _ in range(runs):
            t0 = time.perf_counter()
            subprocess.run(["cat", path], stdout=null, check=True)
            times.append(time.perf_counter() - t0)
    return statistics.median(times)


def last_line(s):
    return any(r.startswith(LAST) for r in s.rows())


def hit_with_prompt(s):
    return last_line(s) and "to continue search" in s.rows()[compare.ROWS - 1]


def run_folio(binary, book):
    """(End s, search s, peak KiB) for the book's one chapter."""
    s = Session([binary], book)
    s.wait_for(lambda x: "QUIT" in x.text())
    s.settle()
    s.send_until(b"\r", row_starts(0, FIRST))
    # At once: folio passes up to 64 MiB ahead of its window once a wait has
    # lasted 20 ms, and the walk is to be timed over the whole chapter.
    t0, t1 = s.send_until(key("kend", s), last_line, limit=600, resend_after=None)
    t_end = t1 - t0
    s.settle()
    s.send_until(key("khome", s), row_starts(0, FIRST))
    s.settle()
    s.send_until(b"s", lambda x: "What are you looking for?" in x.text())
    s.settle()
    compare.folio_type(s, PHRASE)
    s.settle()
    t0, t1 = s.send_until(b"\r", hit_with_prompt, limit=600, resend_after=None)
    t_search = t1 - t0
    s.settle()
    s.send_until(b"x", lambda x: "to continue search" not in x.rows()[compare.ROWS - 1])
    s.settle()
    rss = s.peak_rss_kib()
    s.close([(b"\x1b", lambda x: "QUIT" in x.text()), (b"\x1b", None)])
    return t_end, t_search, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary")
    parser.add_argument("--dir", default=None, help="where to write the chapters")
    parser.add_argument("--gib", type=float, default=1.0, help="size of the large chapter")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with open(os.devnull, "w") as null:
        compare.curses.setupterm(compare.TERM, null.fileno())
    work = tempfile.mkdtemp(prefix="folio-huge-", dir=args.dir)
    try:
        books = {}
        for name, size in (("large", int(args.gib * (1 << 30))), ("small", 1 << 20)):
            book = os.path.join(work, name)
            os.mkdir(book)
            chapter = os.path.join(book, f"{name}.txt")
            books[name] = (book, chapter, make_chapter(chapter, size))
            compare.make_book(book, f"{name}.txt")
        results = {name: [] for name in books}
        for _ in range(args.runs):
            for name, (book, _, _) in books.items():
                results[name].append(run_folio(binary, book))
        report(books, results, cat_seconds(books["large"][1]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(books, results, cat):
    _, _, large_bytes = books["large"]
    print(f"folio on a chapter of {large_bytes / (1 << 30):.2f} GiB and one of "
          f"{books['small'][2] / (1 << 20):.2f} MiB, medians of {len(results['large'])} runs")
    med = {name: [statistics.median(r[i] for r in rows) for i in range(3)]
           for name, rows in results.items()}
    cat_speed = large_bytes / cat
    print(f"{'measure':44} {'value':>12} {'target':>14}")
    rss_large, rss_small = med["large"][2], med["small"][2]
    print(f"{'peak resident, large chapter (KiB)':44} {rss_large:12.0f}")
    print(f"{'peak resident, small chapter (KiB)':44} {rss_small:12.0f}")
    print(f"{'difference (KiB)':44} {rss_large - rss_small:12.0f} {'<= 1024':>14}")
    print(f"{'cat FILE > /dev/null, warm (MB/s)':44} {cat_speed / 1e6:12.0f}")
    for i, what in ((0, "End walk"), (1, "search scan")):
        seconds = med["large"][i]
        speed = large_bytes / seconds
        print(f"{what + ', large chapter (s)':44} {seconds:12.3f}")
        print(f"{what + ' (MB/s)':44} {speed / 1e6:12.0f}")
        print(f"{what + ' / cat':44} {speed / cat_speed:12.3f} {'>= 0.25':>14}")


if __name__ == "__main__":
    main()
