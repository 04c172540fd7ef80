#!/usr/bin/env python3
"""Checks that every #include "..." of the sources stays within the layers'
graph, and prints who includes whom.

  scripts/layering.py [--root DIR]            check; exit 1 on a wrong edge
  scripts/layering.py --edges FOLDER          the includes of FOLDER's files,
                                              "file -> included", one a line
  scripts/layering.py --edges FOLDER --units  the same by unit (a .h and its
                                              .cpp are one), grouped

The layers: platform/text <- platform <- kit <- shell, an edge going down
any number of them; the host (a library per folder) beside them, above the
platform; only src/main.cpp sees both the host and the shell, and nothing
includes it. The build makes most wrong edges fail to compile (each library
exports only its own folder); this also catches what the compiler would
let through: a relative path such as "../shell/state.h", a test of one
layer reaching up into another, a host folder reaching into its neighbour.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

TEXT = "platform/text"
PLATFORM = {"platform", TEXT}
HOST = {"host", "host/terminal", "host/audio", "host/system"}

# What each unit may include, itself included.
ALLOWED = {
    TEXT: {TEXT},
    "platform": PLATFORM,
    "kit": {"kit"} | PLATFORM,
    "shell": {"shell", "kit"} | PLATFORM,
    "host/system": {"host/system"} | PLATFORM,
    "host/audio": {"host/audio"} | PLATFORM,
    "host/terminal": {"host/terminal", "host/system"} | PLATFORM,
    "host": HOST | PLATFORM,
    "main": {"host", "shell", "kit"} | PLATFORM,
    # The fake host runs the shell; a layer's tests see their layer and below.
    "tests/support": {"tests/support", "shell", "kit"} | PLATFORM,
    "tests/platform": {"tests/platform", "tests/support"} | PLATFORM,
    "tests/kit": {"tests/kit", "tests/support", "kit"} | PLATFORM,
    "tests/shell": {"tests/shell", "tests/support", "shell", "kit"} | PLATFORM,
    "tests/host": {"tests/host", "tests/support"} | HOST | PLATFORM,
    "fuzz": {"fuzz", "tests/support", "shell", "kit"} | HOST | PLATFORM,
    "bench": {"bench", "tests/support", "shell", "kit"} | HOST | PLATFORM,
}

# Where an include spelled from a root is found: the layers' under src, the
# test support under tests.
ROOTS = {"platform": "src", "kit": "src", "shell": "src", "host": "src", "support": "tests"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")


def unit_of(path):
    """The unit of a file, by its path from the top of the tree; None when
    it belongs to none."""
    parts = path.split("/")
    if parts[0] == "src":
        if path == "src/main.cpp":
            return "main"
        if len(parts) < 3:
            return None
        if parts[1] == "platform":
            return TEXT if len(parts) > 3 and parts[2] == "text" else "platform"
        if parts[1] == "host":
            return "host/" + parts[2] if len(parts) > 3 else "host"
        return parts[1] if parts[1] in ("kit", "shell") else None
    if parts[0] == "tests" and len(parts) > 2:
        return "tests/" + parts[1]
    if parts[0] in ("fuzz", "bench"):
        return parts[0]
    return None


def resolve(top, includer, spelled):
    """The file an include names, from the top of the tree, and whether it
    was found beside the includer rather than from a root (as the compiler
    looks: the includer's folder first)."""
    root = ROOTS.get(spelled.split("/")[0])
    rooted = os.path.normpath(os.path.join(root, spelled)) if root is not None else None
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), spelled))
    if not beside.startswith("..") and os.path.isfile(os.path.join(top, beside)):
        return beside, beside != rooted
    if rooted is not None and os.path.isfile(os.path.join(top, rooted)):
        return rooted, False
    return None, False


def sources(top, folders):
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(top, folder)):
            dirnames[:] = sorted(d for d in dirnames if d != "corpus")
            for name in sorted(filenames):
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(dirpath, name), top)


def includes(top, path):
    with open(os.path.join(top, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def check(top):
    """Every include of src, tests, fuzz and bench: the wrong ones printed."""
    wrong = 0
    count = 0
    for path in sources(top, ["src", "tests", "fuzz", "bench"]):
        unit = unit_of(path)
        if unit is None:
            continue
        for number, spelled in includes(top, path):
            count += 1
            target, beside = resolve(top, path, spelled)
            problem = None
            if target is None:
                problem = "names no file of the project"
            elif unit_of(target) not in ALLOWED[unit]:
                problem = "goes outside the allowed graph: %s -> %s" % (unit, unit_of(target))
            elif beside and path.startswith("src/"):
                problem = "is spelled from the includer's folder, not from its layer"
            if problem:
                wrong += 1
                print('%s:%d: #include "%s" %s (%s may include: %s)' %
                      (path, number, spelled, problem, unit, ", ".join(sorted(ALLOWED[unit]))))
    if wrong:
        print("layering: %d of %d includes wrong" % (wrong, count))
        return 1
    print("layering: %d includes, all within the allowed graph" % count)
    return 0


def edges(top, folder, by_unit):
    """Who includes whom among FOLDER's files, paths from src (or the top)."""
    def name(path):
        path = path[len("src/"):] if path.startswith("src/") else path
        return SOURCE.sub("", path) if by_unit else path
    found = set()
    for path in sources(top, [folder]):
        for _, spelled in includes(top, path):
            target, _ = resolve(top, path, spelled)
            if target is not None and name(path) != name(target):
                found.add((name(path), name(target)))
    if not by_unit:
        for a, b in sorted(found):
            print("%s -> %s" % (a, b))
        return 0
    grouped = defaultdict(list)
    for a, b in sorted(found):
        grouped[a].append(b)
    for a in sorted(grouped):
        print("%s -> %s" % (a, ", ".join(grouped[a])))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--edges", metavar="FOLDER")
    parser.add_argument("--units", action="store_true")
    args = parser.parse_args()
    top = os.path.abspath(args.root)
    if args.edges:
        return edges(top, args.edges, args.units)
    return check(top)


if __name__ == "__main__":
    sys.exit(main())
