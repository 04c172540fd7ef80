#!/usr/bin/env python3
"""Draws a terminal screen captured with `tmux capture-pane -e -p -N` as a PNG.

The capture is UTF-8 text with SGR colour escapes. Colours are drawn in the
PC's sixteen text-mode colours; blinking text is drawn steady. A character of
double width takes two cells, combining marks go on the character before
them, and a character the main font lacks is drawn from GNU Unifont. Usage:

    render_screen.py CAPTURE OUTPUT.png [--font FILE] [--size PIXELS]
"""

import argparse
import re
import sys
import unicodedata

from PIL import Image, ImageDraw, ImageFont

COLUMNS, ROWS = 80, 25

# The text-mode palette, in ANSI order (black, red, green, yellow, blue,
# magenta, cyan, white, then the bright ones); ANSI 3 is the PC's brown.
PALETTE = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0

FONT_PATHS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
]

FALLBACK_PATHS = [
    "/usr/share/fonts/opentype/unifont/unifont.otf",
    "/usr/share/fonts/opentype/unifont/unifont_upper.otf",
]

TOKEN = re.compile(r"\x1b\[([0-9;:]*)m|\x1b\[[0-9;?]*[A-Za-z]|(.)", re.S)


def colour_256(n):
    """An RGB triple for colour n of the 256-colour palette."""
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


class Pen:
    """The SGR state: colours as palette indexes or RGB triples, and flags."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg = DEFAULT_FG, DEFAULT_BG
        self.bold = self.reverse = False

    def apply(self, params):
        codes = [int(c) if c else 0 for c in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value, i = tuple(codes[i + 2:i + 5]), i + 4
                else:
                    value = DEFAULT_FG if c == 38 else DEFAULT_BG
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            else:
                self.apply_simple(c)
            i += 1

    def apply_simple(self, c):
        if c == 0:
            self.reset()
        elif c == 1:
            self.bold = True
        elif c == 22:
            self.bold = False
        elif c == 7:
            self.reverse = True
        elif c == 27:
            self.reverse = False
        elif 30 <= c <= 37:
            self.fg = c - 30
        elif 90 <= c <= 97:
            self.fg = c - 90 + 8
        elif c == 39:
            self.fg = DEFAULT_FG
        elif 40 <= c <= 47:
            self.bg = c - 40
        elif 100 <= c <= 107:
            self.bg = c - 100 + 8
        elif c == 49:
            self.bg = DEFAULT_BG
        # 5 and 25 (blink), 4 and 24 (underline) and the rest: drawn as is

    def colours(self):
        """Foreground and background RGB of the next cell."""
        fg, bg = self.fg, self.bg
        if self.bold and isinstance(fg, int) and fg < 8:
            fg += 8  # bold shows as the bright colour, as on an 8-colour terminal
        fg = colour_256(fg) if isinstance(fg, int) else fg
        bg = colour_256(bg) if isinstance(bg, int) else bg
        return (bg, fg) if self.reverse else (fg, bg)


def parse(text):
    """The screen as ROWS rows of COLUMNS cells (character, fg, bg)."""
    pen = Pen()
    blank = (" ", PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG])
    screen = []
    for line in text.split("\n")[:ROWS]:
        row = []
        for match in TOKEN.finditer(line):
            params, char = match.group(1), match.group(2)
            if char is None:
                if params is not None:
                    pen.apply(params)
                continue
            if unicodedata.combining(char) or char == "\u200d" or 0xFE00 <= ord(char) <= 0xFE0F:
                if row:
                    row[-1] = (row[-1][0] + char,) + row[-1][1:]
                continue
            if len(row) < COLUMNS:
                row.append((char,) + pen.colours())
            if unicodedata.east_asian_width(char) in "WF" and len(row) < COLUMNS:
                row.append(("",) + pen.colours())  # the wide character's second cell
        row += [blank] * (COLUMNS - len(row))
        screen.append(row)
    screen += [[blank] * COLUMNS for _ in range(ROWS - len(screen))]
    return screen


def load_font(path, size):
    for candidate in [path] if path else FONT_PATHS:
        try:
            return ImageFont.truetype(candidate, size)
        except OSError:
            continue
    sys.exit("render_screen: no monospaced font found; install fonts-dejavu-core or pass --font")


class Fonts:
    """The main font, and fallbacks for the characters it has no glyph for."""

    def __init__(self, main, size):
        self.main = main
        self.fallbacks = []
        for path in FALLBACK_PATHS:
            try:
                self.fallbacks.append(ImageFont.truetype(path, size))
            except OSError:
                continue
        self.cache = {}
        self.missing = {}

    @staticmethod
    def drawn(font, char):
        image = Image.new("L", (font.size * 3, font.size * 2))
        ImageDraw.Draw(image).text((0, 0), char, font=font, fill=255)
        return image.tobytes()

    def has_glyph(self, font, char):
        # A character without a glyph draws the font's .notdef box.
        if font not in self.missing:
            self.missing[font] = self.drawn(font, "\U0010fffd")
        return self.drawn(font, char[0]) != self.missing[font]

    def for_char(self, char):
        if char not in self.cache:
            self.cache[char] = next(
                (f for f in self.fallbacks if not self.has_glyph(self.main, char) and self.has_glyph(f, char)),
                self.main,
            )
        return self.cache[char]


def render(screen, fonts):
    font = fonts.main
    cell_w = round(font.getlength("M"))
    ascent, descent = font.getmetrics()
    cell_h = ascent + descent
    image = Image.new("RGB", (COLUMNS * cell_w, ROWS * cell_h), PALETTE[DEFAULT_BG])
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(screen):
        for x, (char, fg, bg) in enumerate(row):
            left, top = x * cell_w, y * cell_h
            draw.rectangle([left, top, left + cell_w - 1, top + cell_h - 1], fill=bg)
        for x, (char, fg, bg) in enumerate(row):
            if char.strip():
                glyph = fonts.for_char(char)
                offset = (ascent - glyph.getmetrics()[0]) if glyph is not font else 0
                draw.text((x * cell_w, y * cell_h + offset), char, font=glyph, fill=fg)
    return image


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("capture")
    parser.add_argument("output")
    parser.add_argument("--font", help="a monospaced TrueType font with box-drawing glyphs")
    parser.add_argument("--size", type=int, default=20, help="font size in pixels")
    args = parser.parse_args()
    with open(args.capture, encoding="utf-8", errors="replace") as f:
        screen = parse(f.read())
    render(screen, Fonts(load_font(args.font, args.size), args.size)).save(args.output, optimize=True)


if __name__ == "__main__":
    main()
