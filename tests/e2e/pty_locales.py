#!/usr/bin/python3
"""Runs folio on a pseudo-terminal under a KOI8-R, a Latin-1 and a UTF-8
locale (made with localedef into a temporary directory, found through
LOCPATH), with a book whose titles and chapter hold code page 437 box
drawings, shades, signs and accented letters (many of whose KOI8-R
encodings are bytes 0x80-0x9F) and escape sequences. Checks every byte
folio writes: outside UTF-8 no byte 0x80-0x9F at all, and in the locale's
own charset no C1 code point, no control outside folio's own sequences and
none of the book's sequences with its ESC intact. The screen, as a terminal
in that charset shows it, has each glyph as itself where the charset has it
and as a plain ASCII stand-in where it does not; a UTF-8 chapter's letters
that code page 437 lacks show as written where the charset has them, else
as their plain stand-ins (quotes, dashes, a letter without its accent).
Usage: pty_locales.py PATH-TO-FOLIO TERM...
"""

import os
import subprocess
import sys
import tempfile
import time
import unicodedata

import pyte

from pty_escapes import PAYLOADS, Folio, allowed_controls, check_sequences, fail

# Locale name, Python's codec for its charset, the locale source and charmap
# localedef makes it from. The UTF-8 one has a name that does not say so:
# folio learns its charset only by loading it.
LOCALES = [
    ("ru_RU.KOI8-R", "koi8_r", ("ru_RU", "KOI8-R")),
    ("en_US.ISO-8859-1", "latin_1", ("en_US", "ISO-8859-1")),
    ("ru_RU", "utf_8", ("ru_RU", "UTF-8")),
]

# Code page 437 lines: double and single box drawings, shades and blocks,
# signs (the last is the no-break space), accented letters, the money signs
# at 0x9B-0x9F.
GLYPH_LINES = [
    b"BOX \xc9\xcd\xcb\xcd\xbb \xba \xc8\xcd\xca\xcd\xbc \xcc\xce\xb9",
    b"LINE \xda\xc4\xc2\xc4\xbf \xb3 \xc3\xc4\xc5\xc4\xb4 \xc0\xc4\xc1\xc4\xd9",
    b"SHADE \xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf\xfe",
    b"SIGN \xf8\xfd\xfa\xf6\xfb\xf7\xf3\xf2\xf4\xf5\xf9 [\xff]",
    b"ACCENT " + bytes(range(0x80, 0x9B)) + b"\xa0\xa1\xa2\xa3\xa4\xa5\xe1",
    b"MONEY \x9b\x9c\x9d\x9e\x9f",
]
TITLES = [b"Box \xc9\xcd\xbb \xda\xc4\xbf", b"Shade \xb0\xb1\xb2\xdb", b"Letters \x82\x81\x80\x87"]
ENTRY = b"Entry \x1b[31mRED \x9b2J \x84"
UTF8_LINES = ["QUOTE \u201cYes\u201d \u2013 no\u2026 \u00a9 \u20ac",
              "NAME Dvo\u0159\u00e1k \u00c6r\u00f8sk\u00f8bing",
              "SCRIPT \u0416\u0438\u0437\u043d\u044c \u03b1\u03bb \u4eac\u90fd"]
# The plain forms of characters that neither code page 437 nor the charset has.
TRANSLIT = {"\u201c": '"', "\u201d": '"', "\u2013": "-", "\u2026": "...", "\u00a9": "(c)",
            "\u20ac": "EUR", "\u00f8": "o"}

# The plain stand-ins a terminal that lacks a glyph must show; letters with
# accents show without them.
STAND_INS = {
    "-": "─", "|": "│║⌠⌡", "=": "═", "+": "┌┐└┘├┤┬┴┼╔╗╚╝╦╩╠╬╣",
    ".": "░·∙", ":": "▒", "#": "▓█▄▌▐▀■", "o": "°•", "2": "²", "/": "÷", "v": "√",
    "~": "≈", "<": "≤←", ">": "≥", " ": "\xa0", "a": "æα", "A": "Æ", "s": "ß", "f": "ƒ",
    "P": "₧", "c": "¢", "L": "£", "Y": "¥",
}
STAND_IN = {glyph: ascii for ascii, glyphs in STAND_INS.items() for glyph in glyphs}
# The controls that appear in the book, as code page 437 shows them.
CONTROL_GLYPHS = {0x07: "•", 0x1B: "←"}


def glyph(byte):
    return CONTROL_GLYPHS.get(byte) or bytes([byte]).decode("cp437")


def shown_as(byte, codec):
    """What a terminal in `codec` shows for the code page 437 byte."""
    g = glyph(byte)
    try:
        encoded = g.encode(codec)
    except UnicodeEncodeError:
        encoded = None
    if encoded is not None and (codec == "utf_8" or not any(0x80 <= b <= 0x9F for b in encoded)):
        return g
    if g in STAND_IN:
        return STAND_IN[g]
    base = unicodedata.normalize("NFD", g)[0]
    if base.isascii():
        return base
    fail("the test has no stand-in for %r" % g)


def expected(line, codec):
    return "".join(shown_as(b, codec) for b in line)


def expected_utf8(line, codec):
    """A UTF-8 line: code page 437's characters through its glyphs, the rest
    as written where the charset has them, else their stand-ins."""
    if codec == "utf_8":
        return line
    out = ""
    for ch in line:
        try:
            out += shown_as(ch.encode("cp437")[0], codec)
            continue
        except UnicodeEncodeError:
            pass
        try:
            encoded = ch.encode(codec)
        except UnicodeEncodeError:
            encoded = None
        base = unicodedata.normalize("NFD", ch)[0]
        if encoded is not None and not any(0x80 <= b <= 0x9F for b in encoded) and \
                unicodedata.east_asian_width(ch) not in "WF":
            out += ch
        elif ch in TRANSLIT:
            out += TRANSLIT[ch]
        elif base.isascii():
            out += base
        else:
            out += shown_as(0xFE, codec)
    return out


def payload_lines():
    return [b"%d " % i + p + b" tail" for i, p in enumerate(PAYLOADS)]


def book_files(directory):
    lines = TITLES + [b"no sound", b"", ENTRY, b"UTF-8"] + [b""] * 43 + [b"chapter.txt",
                                                                         b"utf8.txt"]
    with open(os.path.join(directory, "bbok.cfg"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(directory, "chapter.txt"), "wb") as f:
        f.write(b"\r\n".join(GLYPH_LINES + payload_lines()) + b"\r\n")
    with open(os.path.join(directory, "utf8.txt"), "wb") as f:
        f.write("\r\n".join(UTF8_LINES).encode() + b"\r\n")


def make_locales(directory):
    for name, _, source in LOCALES:
        made = subprocess.run(["localedef", "-i", source[0], "-f", source[1],
                               os.path.join(directory, name)], capture_output=True, text=True)
        if made.returncode != 0:
            fail("localedef could not make %s (package locales): %s" % (name, made.stderr))


def screen_rows(text):
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed(text)
    return [row.rstrip() for row in screen.display]


def expect_row(rows, number, want, what):
    got = rows[number - 1]
    if want not in got:
        fail("%s: row %d shows %r, want %r in it" % (what, number, got, want))


def check_bytes(output, codec, allowed, what):
    if codec != "utf_8":
        for i, b in enumerate(output):
            if 0x80 <= b <= 0x9F:
                fail("%s: byte 0x%02X at %d: %r" % (what, b, i, output[max(0, i - 20):i + 20]))
    try:
        text = output.decode(codec)
    except UnicodeDecodeError as e:
        fail("%s: output is not %s: %s" % (what, codec, e))
    check_sequences(text, allowed)
    for payload in PAYLOADS:
        intact = payload.rstrip(b"\x07\x9c\\").rstrip(b"\x1b")
        if intact in output:
            fail("%s: the book's sequence %r reached the terminal" % (what, intact))
    return text


def run(folio_path, term, name, codec, locales):
    what = "%s on %s" % (name, term)
    with tempfile.TemporaryDirectory() as directory:
        book_files(directory)
        folio = Folio(folio_path, directory, term, {"LC_ALL": name, "LOCPATH": locales})
        folio.wait_for(b"QUIT", 0)
        menu = screen_rows(folio.output.decode(codec, "replace"))
        for number, title in ((3, TITLES[0]), (4, TITLES[1]), (5, TITLES[2])):
            expect_row(menu, number, expected(title, codec), what + ", menu")
        expect_row(menu, 10, expected(ENTRY, codec), what + ", menu")
        at = len(folio.output)
        folio.send(b"\r")
        folio.wait_for(b"F1]", at)
        page = screen_rows(folio.output.decode(codec, "replace"))
        for number, line in enumerate(GLYPH_LINES + payload_lines(), start=1):
            expect_row(page, number, expected(line, codec), what + ", chapter")
        folio.send(b"\x1b")
        at = len(folio.output)
        folio.wait_for(b"QUIT", at)
        folio.send(b"\x1b[B")
        time.sleep(0.2)
        at = len(folio.output)
        folio.send(b"\r")
        folio.wait_for(b"F1]", at)
        page = screen_rows(folio.output.decode(codec, "replace"))
        for number, line in enumerate(UTF8_LINES, start=1):
            expect_row(page, number, expected_utf8(line, codec), what + ", UTF-8 chapter")
        folio.send(b"\x1b")
        at = len(folio.output)
        folio.wait_for(b"QUIT", at)
        folio.send(b"\x1b")
        status = folio.wait_exit()
        if status != 0:
            fail("%s: exit status %d" % (what, status))
        check_bytes(folio.output, codec, allowed_controls(term), what)
        print("ok %s: %d bytes checked" % (what, len(folio.output)))


def main():
    if len(sys.argv) < 3:
        fail(__doc__.strip().splitlines()[-1])
    folio = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as locales:
        make_locales(locales)
        for term in sys.argv[2:]:
            for name, codec, _ in LOCALES:
                run(folio, term, name, codec, locales)


if __name__ == "__main__":
    main()
