#!/usr/bin/python3
"""Runs the worked session of a Markdown file and checks what it prints.

    python_session.py FILE.md WORKDIR

The ```python blocks run in order, in one namespace, with WORKDIR as the
working directory (files the session writes land there; matplotlib draws
without a display). A ```text block right after a python block is what
that block prints: a difference is reported and the exit status is 1.
The docs test runs it on docs/python.md; `make gallery` runs it to draw
the session's pictures, then copies them to docs/images/.
"""
import contextlib
import io
import os
import sys


def blocks(text):
    """(kind, body) of every fenced block, in order."""
    kind, body = None, []
    for line in text.split("\n"):
        stripped = line.strip()
        if kind is None and stripped.startswith("```") and len(stripped) > 3:
            kind, body = stripped[3:], []
        elif kind is not None and stripped == "```":
            yield kind, "\n".join(body) + "\n"
            kind = None
        elif kind is not None:
            body.append(line)


def run(path, workdir):
    os.environ.setdefault("MPLBACKEND", "Agg")
    with open(path) as f:
        text = f.read()
    os.makedirs(workdir, exist_ok=True)
    os.chdir(workdir)
    namespace = {"__name__": "__session__"}
    failures = 0
    printed = None
    for kind, body in blocks(text):
        if kind == "python":
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                exec(compile(body, path, "exec"), namespace)
            printed = out.getvalue()
        elif kind == "text" and printed is not None:
            if printed != body:
                failures += 1
                sys.stderr.write("{}: the session prints\n{}instead of\n{}".format(path, printed, body))
            printed = None
        else:
            printed = None
    return failures


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(1 if run(os.path.abspath(sys.argv[1]), sys.argv[2]) else 0)
