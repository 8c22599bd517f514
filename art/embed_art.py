#!/usr/bin/env python3
"""Embeds the artwork into form description files.

    python3 art/embed_art.py forms/main/MVMAIN.FDL ...

In an FDL file, a comment line "# art: NAME" directly before a "picture" block
names the picture it holds: art/NAME.xpm. This tool rewrites the lines of every
such block from the XPM file, so that after redrawing the art (art/draw_art.py)
the forms carry the new pictures. Everything else in the file is left as it is.
With --check it changes nothing and exits with status 1 if a block differs.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART_LINE = re.compile(r"^(\s*)#\s*art:\s*([A-Za-z0-9_]+)\s*$")


def xpm_strings(name):
    """The quoted lines of art/NAME.xpm, without their trailing commas."""
    path = os.path.join(HERE, name + ".xpm")
    with open(path) as f:
        out = []
        for line in f:
            line = line.strip()
            if line.startswith('"'):
                out.append(line[:line.rindex('"') + 1])
        return out


def embed(text):
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines):
        match = ART_LINE.match(lines[i])
        out.append(lines[i])
        i += 1
        if not match:
            continue
        indent, name = match.group(1), match.group(2)
        if i >= len(lines) or lines[i].strip() != "picture":
            raise ValueError("'# art: %s' must be followed by a picture block" % name)
        out.append(lines[i])
        i += 1
        while i < len(lines) and lines[i].strip() != "end":
            i += 1
        if i >= len(lines):
            raise ValueError("picture block of %s has no end" % name)
        out.extend(indent + "  " + s for s in xpm_strings(name))
        out.append(lines[i])
        i += 1
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--check", action="store_true", help="report stale pictures, change nothing")
    args = parser.parse_args()
    stale = False
    for path in args.files:
        with open(path, newline="") as f:
            text = f.read()
        new = embed(text)
        if new != text:
            if args.check:
                print("%s: pictures differ from art/" % path)
                stale = True
            else:
                with open(path, "w", newline="") as f:
                    f.write(new)
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
