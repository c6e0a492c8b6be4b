#!/usr/bin/env python3
"""Writes every built-in picture of Corvanta as XPM into assets/pictures.

The XPM files are committed; the build only reads them. Run this again after changing the
drawings:  python3 assets/tools/make_pictures.py
With --check it writes nothing and fails when a committed picture differs from its drawing.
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


def main(check):
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name, canvas in pictures():
        file = os.path.join(OUT, name + ".xpm")
        text = canvas.to_xpm(name.replace("-", "_"))
        if check:
            if not os.path.exists(file) or open(file, encoding="ascii").read() != text:
                stale.append(name)
            continue
        with open(file, "w", encoding="ascii", newline="\n") as f:
            f.write(text)
    for name in stale:
        print(f"{name}.xpm differs from its drawing: run assets/tools/make_pictures.py")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main("--check" in sys.argv[1:]))
