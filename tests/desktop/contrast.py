#!/usr/bin/python3
"""Contrast read from a screenshot (any picture ImageMagick reads), as WCAG 2 measures it.

    contrast.py band PICTURE       the highlighted band of a list or menu: the lines whose commonest
                                   colour is not the picture's commonest; prints "RATIO GROUND TEXT",
                                   the ground being the band's commonest colour and the text the
                                   colour of the band that stands out most from it (counted where it
                                   covers a few pixels, so that no lone pixel of smoothing decides)
    contrast.py mark PICTURE       the reddest colour of the picture against its commonest: a ring on
                                   the calendar; prints "RATIO GROUND MARK COUNT", COUNT the pixels
                                   within 10 % of that red
    contrast.py text PICTURE       the whole picture taken as one band
"""

import collections
import subprocess
import sys

# A colour counts as the text's once it covers this many pixels.
MIN_PIXELS = 4


def pixels(path):
    out = subprocess.run(
        ["convert", path, "-alpha", "off", "-depth", "8", "txt:-"], check=True, capture_output=True, text=True
    ).stdout
    rows = collections.defaultdict(list)
    for line in out.splitlines()[1:]:
        where, _, rest = line.partition(":")
        x, y = (int(v) for v in where.split(","))
        colour = rest.split("#")[1][:6]
        rows[y].append((x, colour))
    return rows


def luminance(hex_colour):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4

    r, g, b = (int(hex_colour[i : i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = luminance(a) + 0.05, luminance(b) + 0.05
    return max(la, lb) / min(la, lb)


def text_against(colours):
    counts = collections.Counter(colours)
    ground = counts.most_common(1)[0][0]
    candidates = [c for c, n in counts.items() if n >= MIN_PIXELS and c != ground]
    if not candidates:
        return None
    text = max(candidates, key=lambda c: contrast(c, ground))
    return contrast(text, ground), ground, text


def band(path):
    rows = pixels(path)
    overall = collections.Counter(c for row in rows.values() for _, c in row).most_common(1)[0][0]
    lines = [y for y, row in sorted(rows.items()) if collections.Counter(c for _, c in row).most_common(1)[0][0] != overall]
    if not lines:
        print("no highlighted band", file=sys.stderr)
        return 1
    colours = [c for y in lines for _, c in rows[y]]
    return report(text_against(colours))


def whole(path):
    rows = pixels(path)
    return report(text_against([c for row in rows.values() for _, c in row]))


def report(found):
    if found is None:
        print("no text", file=sys.stderr)
        return 1
    ratio, ground, text = found
    print(f"{ratio:.2f} #{ground} #{text}")
    return 0


def mark(path):
    rows = pixels(path)
    colours = [c for row in rows.values() for _, c in row]
    ground = collections.Counter(colours).most_common(1)[0][0]

    def redness(c):
        r, g, b = (int(c[i : i + 2], 16) for i in (0, 2, 4))
        return r - max(g, b)

    red = max(colours, key=redness)
    r0 = int(red[0:2], 16)
    near = sum(
        1
        for c in colours
        if abs(int(c[0:2], 16) - r0) <= 25 and int(c[2:4], 16) <= 25 and int(c[4:6], 16) <= 25
    )
    print(f"{contrast(red, ground):.2f} #{ground} #{red} {near}")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "band":
        return band(argv[2])
    if len(argv) == 3 and argv[1] == "mark":
        return mark(argv[2])
    if len(argv) == 3 and argv[1] == "text":
        return whole(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
