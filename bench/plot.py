"""The comparison's End and search rows against chapter size, as an SVG
picture written here without a plotting library: panels side by side, both
axes logarithmic, one line a program (the medians over the repetitions).

  svg(panels, path): panels is [(title, {program: [(bytes, seconds), ...]})]
"""
import math
from xml.sax.saxutils import escape

WIDTH, HEIGHT = 400, 300  # one panel
LEFT, RIGHT, TOP, BOTTOM = 58, 30, 30, 44
LOOKS = {  # program: (colour, dashes, marker)
    "folio": ("#1f5fbf", "", "circle"),
    "less": ("#c0392b", "6 3", "square"),
    "vim": ("#2e8b57", "2 3", "diamond"),
    "cat": ("#555555", "10 4", "triangle"),
}


def size_text(n):
    for unit, scale in (("GB", 10 ** 9), ("MB", 10 ** 6), ("KB", 10 ** 3)):
        if n >= scale:
            return f"{n / scale:g} {unit}"
    return f"{n} B"


def time_text(seconds):
    ms = seconds * 1000
    return f"{ms:g} ms" if ms < 1000 else f"{seconds:g} s"


def decades(low, high):
    """The powers of ten that bracket low..high."""
    a, b = math.floor(math.log10(low)), math.ceil(math.log10(high))
    return [10.0 ** k for k in range(a, max(b, a + 1) + 1)]


class Axes:
    """Maps bytes and seconds to the pixels of one panel at x0."""

    def __init__(self, x0, xs, ys):
        self.x0 = x0
        self.xticks, self.yticks = decades(min(xs), max(xs)), decades(min(ys), max(ys))

    @staticmethod
    def _scale(value, ticks, span):
        lo, hi = math.log10(ticks[0]), math.log10(ticks[-1])
        return (math.log10(value) - lo) / (hi - lo) * span

    def x(self, value):
        return self.x0 + LEFT + self._scale(value, self.xticks, WIDTH - LEFT - RIGHT)

    def y(self, value):
        return HEIGHT - BOTTOM - self._scale(value, self.yticks, HEIGHT - TOP - BOTTOM)


def marker(kind, x, y, colour):
    if kind == "circle":
        return f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3.5" fill="{colour}"/>'
    if kind == "square":
        return f'<rect x="{x - 3:.1f}" y="{y - 3:.1f}" width="6" height="6" fill="{colour}"/>'
    pts = ([(x, y - 4.5), (x + 4.5, y), (x, y + 4.5), (x - 4.5, y)] if kind == "diamond"
           else [(x, y - 4.5), (x + 4.5, y + 3.5), (x - 4.5, y + 3.5)])
    return f'<polygon points="{" ".join(f"{a:.1f},{b:.1f}" for a, b in pts)}" fill="{colour}"/>'


def grid(ax):
    """The frame, the decades' lines and their labels."""
    right, bottom = ax.x0 + WIDTH - RIGHT, HEIGHT - BOTTOM
    out = [f'<rect x="{ax.x0 + LEFT}" y="{TOP}" width="{WIDTH - LEFT - RIGHT}" '
           f'height="{HEIGHT - TOP - BOTTOM}" fill="none" stroke="#999"/>']
    for t in ax.xticks:
        x = ax.x(t)
        out.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{bottom}" stroke="#e4e4e4"/>')
        out.append(f'<text x="{x:.1f}" y="{bottom + 16}" text-anchor="middle">'
                   f'{size_text(t)}</text>')
    for t in ax.yticks:
        y = ax.y(t)
        out.append(f'<line x1="{ax.x0 + LEFT}" y1="{y:.1f}" x2="{right}" y2="{y:.1f}" '
                   f'stroke="#e4e4e4"/>')
        out.append(f'<text x="{ax.x0 + LEFT - 6}" y="{y + 4:.1f}" text-anchor="end">'
                   f'{time_text(t)}</text>')
    out.append(f'<text x="{ax.x0 + (LEFT + WIDTH - RIGHT) / 2:.0f}" y="{HEIGHT - 8}" '
               f'text-anchor="middle">chapter size</text>')
    return out


def lines(ax, series):
    out = []
    for program, points in series.items():
        colour, dashes, kind = LOOKS[program]
        points = sorted(p for p in points if p[1] and p[1] > 0)
        path = " ".join(f"{ax.x(b):.1f},{ax.y(s):.1f}" for b, s in points)
        dash = f' stroke-dasharray="{dashes}"' if dashes else ""
        out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" '
                   f'stroke-width="2"{dash}/>')
        out += [marker(kind, ax.x(b), ax.y(s), colour) for b, s in points]
    return out


def legend(programs, x0):
    out = []
    for i, program in enumerate(programs):
        colour, dashes, kind = LOOKS[program]
        x, y = x0 + i * 90, HEIGHT + 6
        dash = f' stroke-dasharray="{dashes}"' if dashes else ""
        out.append(f'<line x1="{x}" y1="{y}" x2="{x + 28}" y2="{y}" stroke="{colour}" '
                   f'stroke-width="2"{dash}/>')
        out.append(marker(kind, x + 14, y, colour))
        out.append(f'<text x="{x + 34}" y="{y + 4}">{escape(program)}</text>')
    return out


def svg(panels, path, caption=""):
    """Writes the panels, each (title, series), side by side to path."""
    body, programs = [], []
    for i, (title, series) in enumerate(panels):
        points = [p for ps in series.values() for p in ps if p[1] and p[1] > 0]
        if not points:
            continue
        ax = Axes(i * WIDTH, [b for b, _ in points], [s for _, s in points])
        body += grid(ax) + lines(ax, series)
        body.append(f'<text x="{i * WIDTH + (LEFT + WIDTH - RIGHT) / 2:.0f}" y="18" '
                    f'text-anchor="middle" font-weight="bold">{escape(title)}</text>')
        programs += [p for p in series if p not in programs]
    width, height = WIDTH * max(1, len(panels)), HEIGHT + 22 + (16 if caption else 0)
    body += legend(programs, LEFT)
    if caption:
        body.append(f'<text x="{LEFT}" y="{HEIGHT + 30}" font-size="10" fill="#555">'
                    f'{escape(caption)}</text>')
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}" font-family="DejaVu Sans, sans-serif" '
                f'font-size="11">\n<rect width="100%" height="100%" fill="white"/>\n')
        f.write("\n".join(body) + "\n</svg>\n")
