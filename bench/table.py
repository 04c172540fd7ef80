"""The comparison's table: for each row and program one figure per
repetition, printed as min / median / max, with folio's figure over each
peer's taken repetition by repetition, a target where the row has one, and
every run over 3 x the median of its row and program marked and named under
the table.

Programs are the columns folio, less and vim, and "limit": the figure a
program cannot beat on the same file, which the row's label names (`cat
FILE > /dev/null`, a memchr pass).
"""
import statistics

PROGRAMS = ("folio", "less", "vim", "limit")
PEERS = ("less", "vim", "limit")
UNITS = {"ms": "ms", "kib": "KiB", "bytes": "B", "x": "x", "pct": "%", "rate": "/s",
         "step": "/step"}
OUTLIER = 3.0  # a run over this many times its median is marked
MARK = "!"


class Row:
    def __init__(self, label, kind, target=None):
        self.label, self.kind, self.target = label, kind, target


class Table:
    """Rows in the order made; values[key][program] maps a repetition's
    number to its figure, notes[key][program] to what the harness saw."""

    def __init__(self):
        self.rows = {}
        self.values = {}
        self.notes = {}

    def row(self, key, label, kind, target=None):
        self.rows.setdefault(key, Row(label, kind, target))
        self.values.setdefault(key, {})
        self.notes.setdefault(key, {})

    def add(self, key, program, value, rep=None, note=None):
        runs = self.values[key].setdefault(program, {})
        rep = len(runs) if rep is None else rep
        runs[rep] = value
        if note:
            self.notes[key].setdefault(program, {})[rep] = note

    def series(self, key, program):
        """(repetition, figure) in order, leaving out the runs with none."""
        runs = self.values.get(key, {}).get(program, {})
        return [(r, v) for r, v in sorted(runs.items()) if v is not None]

    def figures(self, key, program):
        return [v for _, v in self.series(key, program)]

    def ratios(self, key, program="folio", peer="less"):
        """folio's figure over the peer's, repetition by repetition."""
        mine = dict(self.series(key, program))
        return [mine[r] / v for r, v in self.series(key, peer) if r in mine and v]

    def outliers(self, key):
        """(program, repetition, figure, median) of every run over OUTLIER x
        the median of its row and program, for rows of times."""
        if self.rows[key].kind != "ms":
            return []
        found = []
        for program in PROGRAMS:
            series = self.series(key, program)
            med = statistics.median([v for _, v in series]) if len(series) > 2 else 0
            found += [(program, r, v, med) for r, v in series if med > 0 and v > OUTLIER * med]
        return found

    def as_json(self):
        out = {}
        for key, row in self.rows.items():
            out[row.label] = {p: [v for _, v in sorted(runs.items())]
                              for p, runs in self.values[key].items()}
            notes = {p: {str(r + 1): n for r, n in ns.items()}
                     for p, ns in self.notes[key].items() if ns}
            if notes:
                out[row.label + " (notes by run)"] = notes
        return out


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


def spread(values, kind, marked=False):
    """min / median / max, one figure where there is one."""
    if not values:
        return "-"
    if len(values) == 1:
        return fmt(values[0], kind)
    text = " / ".join(fmt(v, kind) for v in (min(values), statistics.median(values),
                                             max(values)))
    return text + (" " + MARK if marked else "")


class Ratio:
    """folio's figure at or under `most` x the peer's, by the median of the
    ratios taken repetition by repetition; `steady` also asks that no run of
    folio's be over OUTLIER x its median."""

    def __init__(self, peer, most, name=None, steady=False):
        self.peer, self.most, self.name, self.steady = peer, most, name or peer, steady

    def text(self):
        steady = f", no run over {OUTLIER:g} x the median" if self.steady else ""
        return f"<= {self.most:g} x {self.name}{steady}"

    def judge(self, table, key):
        ratios = table.ratios(key, "folio", self.peer)
        if not ratios:
            return None, "-"
        med = statistics.median(ratios)
        over = [o for o in table.outliers(key) if o[0] == "folio"] if self.steady else []
        met = med <= self.most and not over
        figure = fmt(med, "x") + (f", {len(over)} run(s) over" if over else "")
        return met, figure


class Within:
    """Every one of folio's runs at or under `most` (in the row's unit)."""

    def __init__(self, most, kind="ms"):
        self.most, self.kind = most, kind

    def text(self):
        return f"<= {fmt(self.most, self.kind)} {UNITS[self.kind]} every run"

    def judge(self, table, key):
        values = table.figures(key, "folio")
        if not values:
            return None, "-"
        return max(values) <= self.most, f"max {fmt(max(values), self.kind)}"


def target_cell(table, key):
    target = table.rows[key].target
    if target is None:
        return ""
    met, figure = target.judge(table, key)
    verdict = "-" if met is None else ("met" if met else "NOT met")
    return f"{target.text()}: {verdict} ({figure})"


def table_lines(table, markdown):
    head = ["measure", "unit", "runs", "folio", "less", "vim", "limit", "folio/less",
            "folio/vim", "folio/limit", "target"]
    lines = []
    for key, row in table.rows.items():
        label = row.label
        if markdown and label.startswith("  "):
            label = "&nbsp;&nbsp;" + label.lstrip()
        marked = {o[0] for o in table.outliers(key)}
        runs = max((len(table.series(key, p)) for p in PROGRAMS), default=0)
        columns = [label, UNITS[row.kind], str(runs)]
        columns += [spread(table.figures(key, p), row.kind, p in marked) for p in PROGRAMS]
        columns += [spread(table.ratios(key, "folio", p), "x") if row.kind != "x" else ""
                    for p in PEERS]
        lines.append(columns + [target_cell(table, key)])
    if markdown:
        out = ["| " + " | ".join(head) + " |", "|---|---|" + "---:|" * (len(head) - 3) + "---|"]
        return out + ["| " + " | ".join(row).replace(" " + MARK + " |", " **" + MARK + "** |")
                      + " |" for row in lines]
    widths = [max(len(r[i]) for r in lines + [head]) for i in range(len(head))]

    def form(row):
        return "  ".join(c.ljust(w) if i < 2 or i == len(row) - 1 else c.rjust(w)
                         for i, (c, w) in enumerate(zip(row, widths))).rstrip()

    return [form(head)] + [form(row) for row in lines]


def outlier_lines(table):
    """One line for each marked run: its row, program, number and figure."""
    lines = []
    for key, row in table.rows.items():
        for program, rep, value, med in table.outliers(key):
            runs = len(table.series(key, program))
            note = table.notes[key].get(program, {}).get(rep)
            lines.append(f"{MARK} {row.label.strip()}: {program}'s run {rep + 1} of {runs} took "
                         f"{fmt(value, 'ms')} ms, {value / med:.1f} x its median of "
                         f"{fmt(med, 'ms')} ms" + (f"; {note}" if note else ""))
    return lines
