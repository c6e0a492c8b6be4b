"""The two logo pictures: the setup dialog's one-colour banner and the About box's small
16-colour plate. Both carry the name "Corvanta" in our own lettering and a sail emblem."""

import math

import lettering
from raster import PALETTE, Canvas, path

NAME = "Corvanta"
PEN = 0.17


def emblem(c, left, top, size, sail, leech, hull, slot=None):
    """A sloop under sail, drawn `size` pixels square with its top-left corner at (left, top)."""
    def p(x, y):
        return (left + x * size / 32, top + y * size / 32)
    c.polygon(path(p(16, 1), (p(28, 9), p(27, 22)), p(16, 22)), sail)
    c.polygon(path(p(16, 1), (p(28, 9), p(27, 22)), p(25, 22), (p(25.5, 9.5), p(16, 3))), leech)
    c.polygon(path(p(14, 3), p(3, 22), p(13.6, 22)), sail)
    if slot:
        c.polygon([p(13.6, 2), p(16, 1), p(16, 23), p(13.6, 23)], slot)
    c.polygon(path(p(1, 24), p(31, 24), (p(28, 30), p(16, 30)), (p(4, 30), p(1, 24))), hull)


def waves(c, left, right, y, amplitude, period, thickness, key):
    for x in range(int(left), int(right)):
        centre = y + amplitude * math.sin(2 * math.pi * (x - left) / period)
        for yy in range(int(centre - thickness / 2), int(centre + thickness / 2) + 1):
            c.plot(x, yy, key)


def paint_text(c, left, baseline, size, key):
    segs = lettering.segments(NAME, left, baseline, size, PEN)
    mask = lettering.stroke_mask(c.width, c.height, segs, PEN * size / 2)
    for y, row in enumerate(mask):
        for x, on in enumerate(row):
            if on:
                c.plot(x, y, key)


def setup_logo():
    """864 x 163, black on white."""
    c = Canvas(864, 163, "W")
    emblem(c, 40, 18, 124, "k", "k", "k", slot="W")
    size = 94
    left = 204
    paint_text(c, left, 118, size, "k")
    right = left + lettering.text_width(NAME, PEN) * size
    waves(c, left, right, 142, 4, 48, 5, "k")
    return c


def about_logo():
    """320 x 60 in 16 colours: drawn four times larger, then reduced to the palette."""
    k = 4
    big = Canvas(320 * k, 60 * k, "b")
    emblem(big, 10 * k, 6 * k, 44 * k, "W", "R", "g", slot="b")
    big.polygon([(14 * k, 47 * k), (52 * k, 47 * k), (51.5 * k, 48.5 * k), (14.5 * k, 48.5 * k)],
                "Y")
    size, left, baseline = 36 * k, 70 * k, 45 * k
    paint_text(big, left + 2 * k, baseline + 2 * k, size, "k")
    paint_text(big, left, baseline, size, "W")
    right = left + lettering.text_width(NAME, PEN) * size
    waves(big, left, right, 52 * k, 1.2 * k, 20 * k, 1.4 * k, "C")
    return reduce(big, k)


def reduce(big, k):
    """Averages each k x k block and picks the nearest palette colour."""
    rgb = {key: tuple(int(v[i:i + 2], 16) for i in (1, 3, 5)) for key, v in PALETTE.items()}
    out = Canvas(big.width // k, big.height // k)
    for y in range(out.height):
        for x in range(out.width):
            block = [rgb[big.get(x * k + i, y * k + j)] for j in range(k) for i in range(k)]
            mean = [sum(ch) / len(block) for ch in zip(*block)]
            out.plot(x, y, min(rgb, key=lambda key: _distance2(rgb[key], mean)))
    return out


def _distance2(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b))
