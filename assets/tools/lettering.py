"""Our own stroke lettering for the name "Corvanta", so the logos need no installed font.

Glyphs are centre lines (polylines) in a box one unit high: cap line at y = 0, baseline at
y = 1, x-height line at X_TOP. A pen of a given width is run along them.
"""

import math

X_TOP = 0.32


def arc(cx, cy, rx, ry, a0, a1, steps=24):
    """Points on an ellipse from angle a0 to a1 in degrees (counter-clockwise, y down)."""
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + rx * math.cos(a), cy - ry * math.sin(a)))
    return out


def _bowl(cx):
    r = (1 - X_TOP) / 2
    return arc(cx, X_TOP + r, r, r, 0, 360, 32)


def _glyphs():
    r = (1 - X_TOP) / 2
    return {
        "C": (0.98, [arc(0.5, 0.5, 0.46, 0.5, 42, 318, 40)]),
        "o": (0.72, [_bowl(0.36)]),
        "r": (0.48, [[(0.0, X_TOP), (0.0, 1.0)],
                     arc(0.3, X_TOP + 0.3, 0.3, 0.3, 180, 70, 12)]),
        "v": (0.66, [[(0.0, X_TOP), (0.33, 1.0), (0.66, X_TOP)]]),
        "a": (0.74, [_bowl(0.34), [(0.34 + r, X_TOP), (0.34 + r, 1.0)]]),
        "n": (0.62, [[(0.0, X_TOP), (0.0, 1.0)],
                     arc(0.31, X_TOP + 0.31, 0.31, 0.31, 180, 0, 16) + [(0.62, 1.0)]]),
        "t": (0.40, [[(0.12, 0.08), (0.12, 1.0)], [(-0.04, X_TOP), (0.36, X_TOP)]]),
    }


GLYPHS = _glyphs()
SPACING = 0.16


def text_width(text, pen=0.0):
    """Width of `text` in units, from the left of the first stroke to the right of the last."""
    return sum(GLYPHS[ch][0] for ch in text) + SPACING * (len(text) - 1) + pen


def segments(text, left, baseline, size, pen):
    """Stroke segments of `text` in pixels: `size` pixels from cap line to baseline."""
    out = []
    x = left + pen * size / 2
    for ch in text:
        advance, strokes = GLYPHS[ch]
        for line in strokes:
            pts = [(x + px * size, baseline - size + py * size) for px, py in line]
            out += list(zip(pts, pts[1:]))
        x += (advance + SPACING) * size
    return out


def stroke_mask(width, height, segs, half_pen):
    """A width x height grid of booleans: pixel centres within half_pen of any segment."""
    mask = [[False] * width for _ in range(height)]
    for (ax, ay), (bx, by) in segs:
        x0 = max(0, int(min(ax, bx) - half_pen) - 1)
        x1 = min(width, int(max(ax, bx) + half_pen) + 2)
        y0 = max(0, int(min(ay, by) - half_pen) - 1)
        y1 = min(height, int(max(ay, by) + half_pen) + 2)
        for y in range(y0, y1):
            row = mask[y]
            for x in range(x0, x1):
                if not row[x] and _distance(x + 0.5, y + 0.5, ax, ay, bx, by) <= half_pen:
                    row[x] = True
    return mask


def _distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))
