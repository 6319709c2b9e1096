#!/usr/bin/python3
"""Lists the pictured examples of the docs as pool lines.

    doc_examples.py FILE.md...

An example is the first line of a ```construct block; when the next
non-empty line after the block is a picture link to images/NAME.png, the
example is printed as the pool line "STRING NAME.out" (the string ends with
its semicolon), so that targetpool builds it under the picture's name.
"""
import re
import sys


def examples(text):
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].strip() == "```construct":
            j = i + 1
            body = []
            while j < len(lines) and lines[j].strip() != "```":
                body.append(lines[j])
                j += 1
            k = j + 1
            while k < len(lines) and not lines[k].strip():
                k += 1
            m = re.match(r"!\[[^\]]*\]\((?:docs/)?images/([A-Za-z0-9_-]+)\.png\)", lines[k].strip()) if k < len(lines) else None
            if body and m:
                yield body[0].strip(), m.group(1)
            i = j
        i += 1


def main(argv):
    for name in argv[1:]:
        with open(name, encoding="utf-8") as f:
            for string, picture in examples(f.read()):
                if not string.endswith(";"):
                    string += ";"
                print("%s %s.out" % (string, picture))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
