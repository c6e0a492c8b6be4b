#!/usr/bin/env python3
"""Writes every built-in picture of Corvanta as XPM into assets/pictures.

The XPM files are committed; the build only reads them. Run this again after changing the
drawings:  python3 assets/tools/make_pictures.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import craft  # noqa: E402
import logos  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures")

# Heading names in heading-code order 0..3; port tack is the mirror of starboard.
HEADINGS = [("stbd-close", "close", False), ("port-close", "close", True),
            ("stbd-run", "run", False), ("port-run", "run", True)]


def pictures():
    yield "window-icon", craft.window_icon()
    for trim in ("red", "blue"):
        for name, point, mirror in HEADINGS:
            picture = craft.sail_picture(point, trim)
            yield f"sail-{name}-{trim}", picture.mirrored() if mirror else picture
    for index in range(4):
        yield f"boat-{index}", craft.rowing_boat(index)
    for index in range(4, 7):
        yield f"boat-{index}", craft.motor_boat(index)
    yield "setup-icon", craft.setup_icon()
    yield "setup-logo", logos.setup_logo()
    yield "about-logo", logos.about_logo()


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, canvas in pictures():
        with open(os.path.join(OUT, name + ".xpm"), "w", encoding="ascii", newline="\n") as f:
            f.write(canvas.to_xpm(name.replace("-", "_")))


if __name__ == "__main__":
    main()
