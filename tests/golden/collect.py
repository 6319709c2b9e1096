#!/usr/bin/env python3
"""Collects the corpus of construction strings whose targets the golden test
guards: the shipped pool, every example of the docs, the construction seeds
of the fuzz corpora and the figure texts of the shapegen test tables.

Writes tests/golden/corpus.txt: one entry per line, "LIMIT<TAB>STRING", built
within -LIMIT..LIMIT on every axis from the batch program's run directory.
Run it on purpose when the sources of the corpus change, then regenerate the
expected results (regenerate.sh)."""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

FIGURES = """Arc Bezier Box Brick Cap Cassini Circle Cone Cube Cylinder Dodecahedron
Ellipsoid Envelope Formula FromFile Gauss Graphics Grating Icosahedron Lens Line
Octahedron OpenBox Paraboloid Parallelogram Plane PolygonPrism PolygonPyramid
Polyhedron Prism Pyramid Rectangle Spring StarlikePrism StarlikePyramid
Tetrahedron Torus TorusKnot Trapezoid Aggregate""".split()


def printable(s):
    return s and all(" " <= c <= "~" for c in s)


def pool():
    out = []
    with open(os.path.join(ROOT, "Misc", "TestList.txt")) as f:
        for line in f:
            line = line.strip()
            if len(line) < 2 or line.startswith("@"):
                break
            if line.startswith("#") or ";" not in line:
                continue
            out.append(line[: line.index(";") + 1])
    return out


def docs():
    files = [os.path.join("docs", n) for n in sorted(os.listdir(os.path.join(ROOT, "docs"))) if n.endswith(".md")]
    files.append("README.md")
    out = []
    for name in sorted(files):
        block = False
        with open(os.path.join(ROOT, name)) as f:
            for line in f:
                line = line.rstrip("\n")
                if not block:
                    block = line == "```construct"
                elif line.startswith("```"):
                    block = False
                elif line.strip():
                    out.append(line)
    return out


def seeds():
    out = []
    for sub, joined in (("construct", False), ("construct_file", True)):
        d = os.path.join(ROOT, "fuzz", "corpus", sub)
        for n in sorted(os.listdir(d)):
            with open(os.path.join(d, n), "rb") as f:
                data = f.read().decode("latin-1")
            text = "".join(data.splitlines()) if joined else data
            if printable(text):
                out.append(text)
    return out


LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def tables():
    d = os.path.join(ROOT, "tests", "shapegen")
    out = []
    for n in sorted(os.listdir(d)):
        if not n.endswith(".cpp"):
            continue
        with open(os.path.join(d, n)) as f:
            src = f.read()
        for m in LITERAL.finditer(src):
            s = m.group(1)
            if "\\" in s or not printable(s):
                continue
            name = s.split("(", 1)[0]
            if name not in FIGURES or "(" not in s:
                continue
            # A whole figure text: its parameter list is closed.
            if ")" not in s or s.rstrip().endswith(("&", ",", "(")):
                continue
            out.append(s if ";" in s else s + ";")
    return out


def main():
    groups = [("the shipped pool", 64, pool()), ("the docs' examples", 64, docs()),
              ("the fuzz seeds", 8, seeds()), ("the shapegen test tables", 24, tables())]
    seen = set()
    lines = ["# Construction strings whose built targets tests/golden/expected.txt holds.",
             "# Written by tests/golden/collect.py; one entry per line: LIMIT<TAB>STRING."]
    for what, limit, strings in groups:
        lines.append("# " + what)
        for s in strings:
            if "\t" in s or (limit, s) in seen:
                continue
            seen.add((limit, s))
            lines.append("%d\t%s" % (limit, s))
    with open(os.path.join(ROOT, "tests", "golden", "corpus.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d entries" % len(seen), file=sys.stderr)


if __name__ == "__main__":
    main()
