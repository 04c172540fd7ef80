"""The chapters the whole-program benchmarks read, generated for the run: each
in a directory of its own with a bbok.cfg that makes it a book of one entry
with the sound cues off, so that folio, less and vim open the same file.

  prose         lines of 40 to 75 characters with CR LF, of any size; the first
                starts with FIRST, the TAIL lines before the last are numbered
                (tail_prefix), only the last (LAST) holds PHRASE
  scripts       the same in Greek, Cyrillic or Japanese UTF-8 (SCRIPTS): its
                first line starts with its "first", only its last holds its
                "phrase", and no line its "absent"
  numbered      "Line 000001 ..." lines under 80 characters, LF; PHRASE in
                every line or only in the last
  long_lines    lines of 10,000 characters
  long_first    a first line of 50 MiB, then numbered lines
"""
import os

PHRASE = "zebraquokka"
FIRST = "The reader turns"
LAST = f"The last line of the chapter holds {PHRASE}."
PROSE = ("the reader turns a page and then another while the rain falls softly on "
         "roofs of the old town where lamps are lit one by one").split()
ABSENT = "okapiwombat"  # in no line of any chapter
TAIL = 60  # numbered lines before the last, more than two pages
PHRASE_COLUMN = 40  # where PHRASE stands in a numbered line that has it in every line
WORDS = "the quick brown fox jumps over a lazy dog while readers turn pages".split()


def make_book(directory, chapter_name):
    """A book of one entry, the chapter, with the sound cues off."""
    cfg = ["Benchmark Book", "for folio", "", "no sound", ""]
    cfg += ["The chapter"] + [""] * 44 + [chapter_name]
    with open(os.path.join(directory, "bbok.cfg"), "w", newline="") as f:
        f.write("\r\n".join(cfg) + "\r\n")


def prose_block(size):
    """About `size` bytes of prose lines of 40 to 75 characters, CR LF after
    each; the first starts with FIRST."""
    lines, total, i = [], 0, 0
    while total < size:
        n = 7 + i % 6
        words = PROSE[(i * 7) % len(PROSE):] + PROSE
        line = " ".join(words[:n]).capitalize()
        if i == 0:
            line = FIRST + " " + " ".join(PROSE[3:9])
        lines.append(line + "\r\n")
        total += len(lines[-1])
        i += 1
    return "".join(lines).encode()


def tail_prefix(i):
    return f"Tail {i:06d} "


def tail_block():
    """TAIL numbered lines of prose, CR LF after each: the pages before the
    last line are known line by line, for the keys pressed after End."""
    lines = [tail_prefix(i) + " ".join(PROSE[i % 9:i % 9 + 7]) for i in range(1, TAIL + 1)]
    return "".join(line + "\r\n" for line in lines).encode()


def prose(path, size):
    """A chapter of about `size` bytes of prose, then the TAIL numbered lines
    and the last line LAST."""
    block = prose_block(min(size, 1 << 20))
    with open(path, "wb") as f:
        for _ in range(max(1, size // len(block))):
            f.write(block)
        f.write(tail_block() + LAST.encode() + b"\r\n")
    return os.path.getsize(path)


# Lines of prose in three scripts, each with a first line to know its first
# page by, a last line holding a phrase that no other line holds, and a
# phrase that no line holds.
SCRIPTS = {
    "Greek": dict(
        lines=["Ο αναγνώστης γυρίζει τη σελίδα και η βροχή πέφτει στους δρόμους.",
               "Και μια δεύτερη γραμμή, για να γεμίσει το κεφάλαιο ως το τέλος.",
               "Οι λάμπες ανάβουν μία μία στην παλιά πόλη, και ο δρόμος σωπαίνει."],
        first="Πρώτη γραμμή του κεφαλαίου", phrase="καμηλοπάρδαλη", absent="ιπποπόταμος",
        last="Η τελευταία γραμμή κρατά την καμηλοπάρδαλη."),
    "Cyrillic": dict(
        lines=["Читатель переворачивает страницу, а дождь стучит по крыше.",
               "Фонари зажигаются один за другим в старом городе у реки.",
               "Ещё одна строка, чтобы глава дошла до нужного размера."],
        first="Первая строка главы", phrase="жирафоквокка", absent="бегемотокапи",
        last="В последней строке живёт жирафоквокка."),
    "Japanese": dict(
        lines=["読者はページをめくり、雨は静かに屋根に落ちる。",
               "古い町の灯りがひとつずつともり、通りは静まる。",
               "章が終わりまで満ちるように、もう一行を書く。"],
        first="章の最初の行", phrase="縞馬とクオッカ", absent="河馬とオカピ",
        last="最後の行には縞馬とクオッカがいる。"),
}


def scripts(path, size, script):
    """About `size` bytes of UTF-8 prose in one of SCRIPTS, CR LF after each
    line: the first line opens with its "first", the last holds its phrase."""
    lines = SCRIPTS[script]["lines"]
    block = "".join(lines[i % len(lines)] + "\r\n" for i in range(3000)).encode()
    with open(path, "wb") as f:
        f.write((SCRIPTS[script]["first"] + "\r\n").encode())
        for _ in range(max(1, size // len(block))):
            f.write(block)
        f.write((SCRIPTS[script]["last"] + "\r\n").encode())
    return os.path.getsize(path)


def numbered_line(i, count, phrase_everywhere=False):
    """Line i of `count`: at most 79 characters, so that nothing wraps or is
    cut; PHRASE at PHRASE_COLUMN of every line or only at the end of the last."""
    body = " ".join(WORDS[(i + k) % len(WORDS)] for k in range(6 + i % 3))
    if phrase_everywhere:
        head = f"Line {i:06d} {body}".ljust(PHRASE_COLUMN)[:PHRASE_COLUMN - 1] + " "
        return (head + PHRASE + " " + body)[:79].rstrip()
    return f"Line {i:06d} {body}" + (" " + PHRASE if i == count else "")


def line_prefix(i):
    return f"Line {i:06d} "


def numbered(path, count, phrase_everywhere=False):
    with open(path, "w", newline="") as f:
        for i in range(1, count + 1):
            f.write(numbered_line(i, count, phrase_everywhere) + "\n")
    return os.path.getsize(path)


def long_prefix(i):
    return f"Long {i:06d} "


def long_lines(path, count, width=10000):
    """`count` lines of `width` characters, each opening with long_prefix(i)."""
    letters = "abcdefghij" * (width // 10 + 1)
    with open(path, "w", newline="") as f:
        for i in range(1, count + 1):
            head = long_prefix(i)
            f.write(head + letters[:width - len(head)] + "\n")
    return os.path.getsize(path)


def long_first(path, size, count=100):
    """A first line of `size` bytes, then numbered lines 2 to `count`."""
    with open(path, "w", newline="") as f:
        head = "The first line runs on "
        f.write(head + "x" * (size - len(head)) + "\n")
        for i in range(2, count + 1):
            f.write(numbered_line(i, count) + "\n")
    return os.path.getsize(path)


def evict(path):
    """Drops the file's pages from the page cache (written out first), so the
    next reader reads it from the disk; no other file is touched."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def warm(path):
    """Reads the file through once, so that it is in the page cache."""
    with open(path, "rb", buffering=0) as f:
        while f.read(1 << 20):
            pass
