#!/usr/bin/env python3
"""Checks the pictures a manual names: every ![...](path) outside code must be a PNG file
beside the manual, and one that the picture script makes (so one command renews it).

    docs/check-manual-pictures.py [MANUAL] [PICTURE_SCRIPT]

(defaults docs/manual.md and docs/make-manual-pictures.sh). Prints each fault and exits 1
when there is one, 0 otherwise."""
import os
import re
import subprocess
import sys

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# ![text](path) or ![text](path "title"); the text may hold brackets of its own.
IMAGE = re.compile(r'!\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')


def named_pictures(text):
    """The image paths of a Markdown text, in order, skipping fenced code and inline code."""
    paths = []
    fenced = False
    for line in text.splitlines():
        if line.lstrip().startswith(("```", "~~~")):
            fenced = not fenced
            continue
        if fenced:
            continue
        line = re.sub(r"`[^`]*`", "", line)
        paths.extend(m.group(1) for m in IMAGE.finditer(line))
    return paths


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    manual = argv[1] if len(argv) > 1 else os.path.join(here, "manual.md")
    script = argv[2] if len(argv) > 2 else os.path.join(here, "make-manual-pictures.sh")
    with open(manual, encoding="utf-8") as f:
        paths = named_pictures(f.read())
    made = set(subprocess.run(["bash", script, "--list"], check=True, capture_output=True,
                              text=True).stdout.split())
    faults = []
    if not paths:
        faults.append(f"{manual} names no picture")
    base = os.path.dirname(os.path.abspath(manual))
    for path in paths:
        if "://" in path or os.path.isabs(path):
            faults.append(f"{path}: not a picture beside the manual")
            continue
        full = os.path.normpath(os.path.join(base, path))
        if not os.path.isfile(full):
            faults.append(f"{path}: missing")
            continue
        with open(full, "rb") as f:
            if f.read(8) != PNG_SIGNATURE:
                faults.append(f"{path}: not a PNG file")
        if os.path.basename(path) not in made or os.path.dirname(full) != os.path.join(base, "manual"):
            faults.append(f"{path}: not made by {os.path.basename(script)}")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(paths)} pictures named, all present")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
