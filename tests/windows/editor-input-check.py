#!/usr/bin/env python3
"""Pictures of the screen (binary PPM, as `import -window root` writes them) for the editor
input check under Wine (editor-input-check.sh).

    editor-input-check.py locate SCREEN.ppm
        Finds the panel on the screen by the blue line under its header (panel y 81, the
        panel's whole width) and prints "X0 Y0 SCALE": the panel's top left corner on the screen
        and its scale. Exits 1 when no panel shows.
    editor-input-check.py point X0 Y0 SCALE PX PY
        The screen point of the panel point PX, PY.
    editor-input-check.py changed BEFORE.ppm AFTER.ppm X0 Y0 SCALE X Y W H MIN_PERCENT
        Exits 0 when at least MIN_PERCENT % of the pixels of the panel area X, Y, W, H differ
        between the two pictures; prints the share either way.
    editor-input-check.py count SCREEN.ppm RRGGBB
        Prints how many pixels of the screen are near the colour RRGGBB."""
import importlib.util
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The picture reader and colours of the Standalone screenshot check, loaded from its file.
source = importlib.util.spec_from_file_location(
    "screenshot_check", os.path.join(here, "..", "host", "standalone-screenshot-check.py"))
shots = importlib.util.module_from_spec(source)
source.loader.exec_module(shots)

HEADER_LINE_Y = 81


def locate(path):
    pic = shots.Picture(path)
    best = None  # (length, x, y) of the longest run of the line's blue on one row
    for y in range(pic.height):
        run_start, x = None, 0
        while x <= pic.width:
            blue = x < pic.width and shots.near(pic.at(x, y), shots.BLUE, 14)
            if blue and run_start is None:
                run_start = x
            elif not blue and run_start is not None:
                length = x - run_start
                if best is None or length > best[0] + 2:
                    best = (length, run_start, y)
                run_start = None
            x += 1
    if best is None or best[0] < 900 * 0.5:
        return None
    length, x0, y = best
    scale = length / 900.0
    # The steps the window offers; the line is one pixel of the panel, so its run is exact.
    steps = (0.6, 0.7, 0.8, 0.9, 1.0, 1.25, 1.5, 1.75, 2.0)
    scale = min(steps, key=lambda s: abs(s - scale))
    return x0, y - round(HEADER_LINE_Y * scale), scale


def screen_point(x0, y0, scale, px, py):
    return x0 + round(px * scale), y0 + round(py * scale)


def changed_share(before, after, x0, y0, scale, x, y, w, h):
    a, b = shots.Picture(before), shots.Picture(after)
    if (a.width, a.height) != (b.width, b.height):
        return 100.0
    left, top = screen_point(x0, y0, scale, x, y)
    right, bottom = screen_point(x0, y0, scale, x + w, y + h)
    total = differing = 0
    for py in range(max(0, top), min(a.height, bottom)):
        for px in range(max(0, left), min(a.width, right)):
            total += 1
            if not shots.near(a.at(px, py), b.at(px, py), 24):
                differing += 1
    return 100.0 * differing / total if total else 0.0


def main(args):
    if len(args) == 2 and args[0] == "locate":
        found = locate(args[1])
        if found is None:
            print("no panel on the screen")
            return 1
        print(f"{found[0]} {found[1]} {found[2]}")
        return 0
    if len(args) == 6 and args[0] == "point":
        x, y = screen_point(int(args[1]), int(args[2]), float(args[3]), float(args[4]), float(args[5]))
        print(f"{x} {y}")
        return 0
    if len(args) == 11 and args[0] == "changed":
        x0, y0, scale = int(args[3]), int(args[4]), float(args[5])
        x, y, w, h = (float(v) for v in args[6:10])
        share = changed_share(args[1], args[2], x0, y0, scale, x, y, w, h)
        wanted = float(args[10])
        print(f"{share:.1f} % of the area changed (wanted at least {wanted:g} %)")
        return 0 if share >= wanted else 1
    if len(args) == 3 and args[0] == "count":
        colour = tuple(int(args[2][i:i + 2], 16) for i in (0, 2, 4))
        pic = shots.Picture(args[1])
        wanted = bytes(colour)
        # Exact matches are counted quickly; the window's fills are flat colours.
        print(sum(1 for i in range(0, len(pic.pixels), 3) if pic.pixels[i:i + 3] == wanted))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
