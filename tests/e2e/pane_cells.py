#!/usr/bin/python3
"""Reads a pane as `tmux capture-pane -p -e -N` prints it (text with SGR
sequences) on standard input and answers about its cells.

  pane_cells.py look ROW COL
      prints the look of the cell (1-based) as "FG BG ATTRS": FG and BG as
      the SGR codes that set them (39 and 49 for the terminal's own colours,
      38;5;N and 48;5;N for the others), ATTRS the letters of bold (b),
      underline (u), blink (k) and reverse (r), or "-"; "none" when the
      capture does not reach that cell.
  pane_cells.py outside TOP LEFT ROWS COLUMNS
      fails unless every cell outside the rectangle (1-based, inclusive of
      TOP and LEFT) is a blank in the terminal's own look.
"""

import re
import sys

DEFAULT = ("39", "49", "")


class Look:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.attrs = "39", "49", set()

    def apply(self, params):
        codes = params.split(";") if params else ["0"]
        i = 0
        while i < len(codes):
            c = int(codes[i] or "0")
            if c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == "5":
                value = "%d;5;%s" % (c, codes[i + 2])
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
                i += 3
                continue
            self.code(c)
            i += 1

    def code(self, c):
        flags = {1: "b", 4: "u", 5: "k", 7: "r"}
        clears = {22: "b", 24: "u", 25: "k", 27: "r"}
        if c == 0:
            self.reset()
        elif c in flags:
            self.attrs.add(flags[c])
        elif c in clears:
            self.attrs.discard(clears[c])
        elif c == 39 or 30 <= c <= 37 or 90 <= c <= 97:
            self.fg = str(c)
        elif c == 49 or 40 <= c <= 47 or 100 <= c <= 107:
            self.bg = str(c)

    def value(self):
        return (self.fg, self.bg, "".join(sorted(self.attrs)))


def cells(text):
    """Rows of (character, look) as the capture shows them; the look carries
    on from row to row, as capture-pane writes only its changes."""
    look = Look()
    rows = []
    for line in text.split("\n"):
        row = []
        for esc, ch in re.findall(r"\x1b\[([0-9;]*)m|(.)", line):
            if ch == "":
                look.apply(esc)
            else:
                row.append((ch, look.value()))
        rows.append(row)
    return rows


def show(look):
    fg, bg, attrs = look
    return "%s %s %s" % (fg, bg, attrs or "-")


def main():
    rows = cells(sys.stdin.read())
    if sys.argv[1] == "look":
        row, col = int(sys.argv[2]), int(sys.argv[3])
        if row <= len(rows) and col <= len(rows[row - 1]):
            print(show(rows[row - 1][col - 1][1]))
        else:
            print("none")
        return 0
    top, left, height, width = (int(a) for a in sys.argv[2:6])
    for r, row in enumerate(rows, start=1):
        for c, (ch, look) in enumerate(row, start=1):
            inside = top <= r < top + height and left <= c < left + width
            if not inside and (ch != " " or look != DEFAULT):
                print("cell (%d, %d) outside the screen holds %r in %s" % (c, r, ch, show(look)))
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
