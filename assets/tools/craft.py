"""The 32 x 32 craft and icon pictures: sails, rowing boat, motor boat, window and setup icons.

Yacht pictures are drawn once, bow to the left (starboard tack); the port-tack pictures are
their exact mirror images. The trim colour is drawn as placeholder keys and swapped per yacht.
"""

from raster import Canvas, path

# Placeholder keys for the trim colour: bright and shaded. Real palette keys never use them.
TRIM, TRIM_DARK = "T", "t"
TRIMS = {"red": ("R", "r"), "blue": ("B", "b")}


def hull(c, top=23):
    """A green hull with a yellow sheer stripe, bow to the left, seen from the side."""
    c.polygon(path((2, top), (29, top), (28, top + 4), ((14, top + 6), (5, top + 3))), "g")
    c.polygon([(3, top), (29, top), (28.7, top + 1.5), (3.8, top + 1.5)], "Y")
    c.line(24, top + 2, 27, top + 2, "G")


def close_hauled():
    """A curved mainsail beside a white jib, heeled a touch, beating to windward."""
    c = Canvas(32, 32)
    # Mainsail aft of the mast: straight luff, leech bowed out towards the stern.
    c.polygon(path((16, 2), ((28, 10), (27, 21)), (16, 21)), "s")
    c.polygon(path((16, 2), ((28, 10), (27, 21)), (25, 21), ((25.3, 10), (16, 3.5))), TRIM)
    c.polygon([(17, 13), (22, 13), (22, 15), (17, 15)], TRIM_DARK)
    # Jib forward of the mast, its leech slightly hollow, a gap (the slot) to the mainsail.
    c.polygon(path((14, 3), (4, 21), (13, 21), ((12.5, 12), (14, 3))), "W")
    c.line(15, 2, 15, 22, "d")
    c.line(15, 21, 27, 21, TRIM_DARK)
    hull(c)
    return c


def running():
    """A large ballooning sail set forward, over the hull, running before the wind."""
    c = Canvas(32, 32)
    # Mainsail eased out aft.
    c.polygon(path((17, 4), ((25, 12), (26, 21)), (17, 21)), "s")
    c.polygon(path((17, 4), ((25, 12), (26, 21)), (24.5, 21), ((23, 13), (17, 6))), TRIM_DARK)
    # The big sail: a round belly ahead of the mast, in the trim colour with white bands.
    belly = path((15, 2), ((-3, 7), (5, 21)), ((10, 19), (15, 21)), ((20, 11), (15, 2)))
    c.polygon(belly, TRIM)
    for y0 in (7, 15):
        band = Canvas(32, 32)
        band.polygon(belly, "W")
        for y in range(32):
            for x in range(32):
                if y0 <= y < y0 + 2 and band.get(x, y) == "W":
                    c.plot(x, y, "W")
    c.line(16, 1, 16, 22, "d")
    hull(c)
    return c


def sail_picture(point, trim):
    """point: 'close' or 'run'; trim: 'red' or 'blue'. Starboard tack; mirror for port."""
    c = close_hauled() if point == "close" else running()
    bright, dark = TRIMS[trim]
    c.recolour(TRIM, bright)
    c.recolour(TRIM_DARK, dark)
    return c


def window_icon():
    """A grey sail with a red leech over a green and yellow shape."""
    c = Canvas(32, 32)
    c.polygon(path((9, 1), ((29, 9), (27, 22)), (9, 22)), "s")
    c.polygon(path((9, 1), ((29, 9), (27, 22)), (24, 22), ((25, 10), (9, 3))), "R")
    c.line(8, 1, 8, 23, "d")
    c.polygon(path((2, 23), (30, 23), ((28, 30), (17, 29)), ((6, 29), (2, 23))), "g")
    c.polygon([(2.5, 23), (30, 23), (29.6, 25), (3.8, 25)], "Y")
    return c


def rowing_boat(frame):
    """Seen from above, bow to the right; frame 0..3 are the oars through one stroke:
    blades forward at the catch, square in the drive, aft at the finish, feathered on recovery."""
    c = Canvas(32, 32)
    # Oars pivot at the rowlocks (15, 12) and (15, 19); blade tips per frame.
    tips = [(22, 2), (15, 1), (8, 2), (12, 4)][frame]
    for pin, sign in (((15, 12), -1), ((15, 19), 1)):
        tx, ty = tips[0], 15.5 + sign * (15.5 - tips[1]) - 0.5
        c.line(pin[0], pin[1], tx, int(ty), "s")
        blade = "Y" if frame != 3 else "s"
        c.ellipse(tx + 0.5, ty + 0.5, 1.6, 1.6 if frame != 3 else 0.9, blade)
        if frame == 0:
            for dx in (-2, 2):
                c.plot(tx + dx, int(ty) + sign, "W")
    c.polygon(path((3, 13), ((22, 10), (30, 15.5)), ((22, 21), (3, 18))), "W")
    c.polygon(path((4.5, 14), ((21, 11.5), (28, 15.5)), ((21, 19.5), (4.5, 17))), "n")
    for x in (7, 21):
        c.line(x, 14, x, 17, "s")
    c.ellipse(13, 15.5, 2.5, 3, "R")
    c.ellipse(13.5, 15.5, 1.5, 1.5, "Y")
    return c


def motor_boat(frame):
    """Seen from above, bow up: frame 4 plain, 5 and 6 the two alternating spray patterns."""
    c = Canvas(32, 32)
    spray = {5: [(-1, 10), (-2, 13), (-1, 17), (-3, 20), (-2, 24)],
             6: [(-2, 11), (-1, 15), (-3, 18), (-1, 22), (-3, 26)]}.get(frame, [])
    for dx, y in spray:
        for side in (-1, 1):
            x = 16 + side * (7 - dx) - (1 if side < 0 else 0)
            c.plot(x, y, "W")
            c.plot(x + side, y + 1, "C")
    if frame in (5, 6):
        for y in range(27, 31):
            w = 1 + (y - 27) // 2 + (frame - 5)
            c.line(16 - w, y, 15 + w, y, "C" if (y + frame) % 2 else "W")
    c.polygon(path((16, 2), ((23, 9), (22, 27)), (10, 27), ((9, 9), (16, 2))), "W")
    c.polygon(path((16, 4), ((21, 10), (20.5, 26)), (11.5, 26), ((11, 10), (16, 4))), "s")
    c.polygon([(11.5, 12), (20.5, 12), (19.5, 15), (12.5, 15)], "c")
    c.polygon([(12.5, 16), (19.5, 16), (19.5, 22), (12.5, 22)], "B")
    c.line(12, 26, 19, 26, "R")
    return c


def setup_icon():
    """A white sail on a blue rounded square."""
    c = Canvas(32, 32)
    r = 6
    c.fill_where(lambda x, y: rounded_square(x, y, 32, r), "b")
    c.fill_where(lambda x, y: rounded_square(x, y, 32, r) and not rounded_square(
        x - 1, y - 1, 30, r - 1), "B")
    c.polygon(path((15, 4), ((26, 12), (25, 22)), (15, 22)), "W")
    c.polygon(path((13, 7), (6, 22), (13, 22)), "W")
    c.line(14, 4, 14, 23, "s")
    c.polygon(path((5, 24), (27, 24), ((25, 28), (16, 28)), ((7, 28), (5, 24))), "W")
    return c


def rounded_square(x, y, size, r):
    """True inside a square of side `size` at the origin with corners of radius r."""
    if not (0 <= x <= size and 0 <= y <= size):
        return False
    cx = min(max(x, r), size - r)
    cy = min(max(y, r), size - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
