"""A tiny 16-colour raster: a grid of palette keys, shape filling, and XPM output.

Every picture of the program is drawn on a Canvas and written as XPM text, so the
committed pictures stay diffable. Only the Python 3 standard library is used.
"""

# The classic 16-colour palette, keyed by the one character each pixel is written as.
# '.' is the transparent surround.
PALETTE = {
    "k": "#000000",  # black
    "b": "#000080",  # blue
    "g": "#008000",  # green
    "c": "#008080",  # cyan
    "r": "#800000",  # red
    "m": "#800080",  # magenta
    "n": "#808000",  # brown
    "s": "#C0C0C0",  # light grey
    "d": "#808080",  # dark grey
    "B": "#0000FF",  # light blue
    "G": "#00FF00",  # light green
    "C": "#00FFFF",  # light cyan
    "R": "#FF0000",  # light red
    "M": "#FF00FF",  # light magenta
    "Y": "#FFFF00",  # yellow
    "W": "#FFFFFF",  # white
}
CLEAR = "."


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def plot(self, x, y, key):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = key

    def get(self, x, y):
        return self.rows[y][x]

    def fill_where(self, inside, key, box=None):
        """Paints every pixel whose centre satisfies inside(x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if inside(x + 0.5, y + 0.5):
                    self.rows[y][x] = key

    def polygon(self, points, key):
        box = bounding_box(points)
        self.fill_where(lambda x, y: point_in_polygon(x, y, points), key, box)

    def ellipse(self, cx, cy, rx, ry, key):
        box = (int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2)
        self.fill_where(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, key, box)

    def line(self, x0, y0, x1, y1, key):
        """Bresenham line through whole pixel coordinates, both ends included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.plot(x0, y0, key)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def recolour(self, old, new):
        self.rows = [[new if k == old else k for k in row] for row in self.rows]

    def mirrored(self):
        """The left-right mirror image, used for the port-tack pictures."""
        out = Canvas(self.width, self.height)
        out.rows = [list(reversed(row)) for row in self.rows]
        return out

    def to_xpm(self, name):
        used = sorted({k for row in self.rows for k in row})
        lines = [f"{self.width} {self.height} {len(used)} 1"]
        for k in used:
            lines.append(f"{k} c {'None' if k == CLEAR else PALETTE[k]}")
        lines += ["".join(row) for row in self.rows]
        body = ",\n".join(f'"{line}"' for line in lines)
        return f"/* XPM */\nstatic const char* const {name}[] = {{\n{body}\n}};\n"


def bounding_box(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2)


def point_in_polygon(x, y, points):
    """Even-odd rule."""
    inside = False
    n = len(points)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        if (ay > y) != (by > y):
            if x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
    return inside


def bezier(p0, p1, p2, steps=16):
    """Points of a quadratic curve from p0 to p2 pulled towards p1 (p0 excluded)."""
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
        out.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return out


def path(start, *segments):
    """A closed outline: each segment is an end point, or (control, end) for a curve."""
    points = [start]
    for seg in segments:
        if isinstance(seg[0], tuple):
            points += bezier(points[-1], seg[0], seg[1])
        else:
            points.append(seg)
    return points
