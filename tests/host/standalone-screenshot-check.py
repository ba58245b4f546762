#!/usr/bin/env python3
"""Checks a picture of the Standalone app's window (a binary PPM as `import` writes it): the
editor and the keyboard strip below it fill the window below its title bar at the expected
scale, and the landmarks show at their places in their colours: of the panel the header band
and its blue line, the lime TYPE label, the lit E.PIANO and PITCH buttons, the dark wells; of
the strip its seam, the BEND caption and the keys. Places are the panel's own, in its 900 x 560
coordinates, and the strip's, in its 900 x 120 coordinates below the panel. With --no-audio the
strip's help line must show the warning that there is no audio output; without it, it must not.

    standalone-screenshot-check.py PICTURE.ppm SCALE [--no-audio] [--quiet]

Exits 0 when everything holds, 1 otherwise (listing what failed unless --quiet)."""
import sys

HEADER = (0x12, 0x17, 0x1F)   # the header band as it shows over the grain
BLUE = (0x37, 0x8A, 0xDD)     # the line under the header, the brand plate
LIME = (0xC5, 0xF6, 0x36)     # the TYPE label
CYAN = (0x36, 0xD6, 0xE7)     # the rim of a lit button
WELL = (0x06, 0x09, 0x0C)     # wells: info strip, meter, pad
SEAM = (0x3A, 0x44, 0x50)     # the line between the panel and the strip
IVORY = (0xD6, 0xDB, 0xE1)    # the front of a white key
WARNING = (0xE8, 0xC0, 0x3D)  # the strip's no-audio message
STRIP_HEIGHT = 120


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:  # magic, width, height, maximum, with comments skipped
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


class Picture:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)
        self.x0 = self.y0 = 0
        self.scale = 1.0

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def panel(self, x, y):
        """The pixel at a place of the panel."""
        return self.at(self.x0 + round(x * self.scale), self.y0 + round(y * self.scale))

    def count(self, x, y, w, h, colour, tolerance):
        """Pixels near a colour in an area of the panel."""
        s = self.scale
        n = 0
        for py in range(self.y0 + int(y * s), self.y0 + int((y + h) * s + 0.999)):
            for px in range(self.x0 + int(x * s), self.x0 + int((x + w) * s + 0.999)):
                if near(self.at(px, py), colour, tolerance):
                    n += 1
        return n


def near(actual, expected, tolerance):
    return max(abs(a - b) for a, b in zip(actual, expected)) <= tolerance


def check(path, scale, no_audio):
    pic = Picture(path)
    pic.scale = scale
    failures = []
    content_w = round(900 * scale)
    panel_h, strip_h = round(560 * scale), round(STRIP_HEIGHT * scale)
    content_h = panel_h + strip_h
    side = pic.width - content_w
    # The window is the editor and the strip plus the app's frame: a thin border and a title bar.
    if not (0 <= side <= 8 and 0 <= pic.height - content_h <= 60):
        return [f"window {pic.width} x {pic.height} does not hold a {content_w} x {content_h} editor and strip"]
    pic.x0 = side // 2
    pic.y0 = pic.height - content_h - side // 2

    for x in (10, 450, 890):
        if not near(pic.panel(x, 81), BLUE, 12):
            failures.append(f"header line at x {x}: {pic.panel(x, 81)}")
    for x, y in ((200, 6), (450, 6), (700, 6), (450, 36)):
        if not near(pic.panel(x, y), HEADER, 10):
            failures.append(f"header band at {x}, {y}: {pic.panel(x, y)}")
    if pic.count(32, 102, 50, 16, LIME, 40) <= 10:
        failures.append("no lime TYPE label")
    if pic.count(28, 132, 102, 2, CYAN, 40) <= 40:
        failures.append("E.PIANO is not lit")
    if pic.count(136, 132, 102, 2, CYAN, 40) != 0:
        failures.append("BELL is lit")
    if pic.count(600, 140, 82, 2, CYAN, 40) <= 40:
        failures.append("PITCH is not lit")
    if pic.count(28, 492, 208, 36, BLUE, 60) <= 20:
        failures.append("no brand plate")
    for x, y in ((823, 300), (300, 140), (600, 62)):
        if not near(pic.panel(x, y), WELL, 16):
            failures.append(f"well at {x}, {y}: {pic.panel(x, y)}")

    # The strip, in its own coordinates below the panel.
    pic.y0 += panel_h
    for x in (10, 450, 890):
        if not near(pic.panel(x, 0), SEAM, 12):
            failures.append(f"seam at x {x}: {pic.panel(x, 0)}")
    if pic.count(8, 6, 38, 14, LIME, 40) <= 5:
        failures.append("no lime BEND caption")
    # Thirty-six white keys, each lit nowhere (nothing sounds): most of the keys' area is ivory.
    ivory = pic.count(166, 40, 726, 50, IVORY, 40)
    if ivory < 0.4 * 726 * 50 * scale * scale:
        failures.append(f"the keys show too little ivory ({ivory} pixels)")
    warning = pic.count(520, 100, 370, 16, WARNING, 40)
    if no_audio and warning <= 20:
        failures.append("no warning that there is no audio output")
    if not no_audio and warning > 0:
        failures.append("a no-audio warning although audio was expected")
    return failures


def main():
    args = [a for a in sys.argv[1:] if a not in ("--quiet", "--no-audio")]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        failures = check(args[0], float(args[1]), "--no-audio" in sys.argv)
    except (OSError, ValueError, IndexError) as e:
        failures = [f"unreadable picture: {e}"]
    if "--quiet" not in sys.argv:
        for f in failures:
            print(f"FAIL: {f}")
        if not failures:
            print(f"{args[0]}: the editor and the strip at {float(args[1]) * 100:.0f} % with their landmarks")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
