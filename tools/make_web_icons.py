#!/usr/bin/env python3
"""Draws the browser build's app icons into web/icons/ as PNG files:

    python3 tools/make_web_icons.py [--out DIR]

icon-192.png and icon-512.png show the game's plunger on the splash screen's purple;
icon-maskable-512.png is the same picture with the plunger inside the middle 80 %
circle, which is all a launcher may show of a maskable icon, over a background that
fills the whole square. Drawn with the interface sprites' tools; commit what it writes.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ui_sprites as ui  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")
TOP, BOTTOM = "#7b5cff", "#3a2bb8"


def icon(name, size, mark_height):
    """A square of `size` pixels, the plunger `mark_height` of it tall, centred."""
    s = ui.Sprite(size, size)
    s.draw(ui.rounded_box(size / 2.0, size / 2.0, size / 2.0 + 2, size / 2.0 + 2, 0),
           ui.vertical(ui.hex_colour(TOP), ui.hex_colour(BOTTOM), 0, size))
    # The plunger is 100 x 145 units; its cup's rim ends at 135.
    u = size * mark_height / 135.0
    ui.draw_plunger(s, u, (size - 100 * u) / 2.0, (size - 135 * u) / 2.0)
    s.save(name)


def main(argv):
    if "--out" in argv:
        ui.OUT = argv[argv.index("--out") + 1]
    else:
        ui.OUT = OUT
    os.makedirs(ui.OUT, exist_ok=True)
    icon("icon-192.png", 192, 0.8)
    icon("icon-512.png", 512, 0.8)
    # The safe circle's radius is 40 % of the side: the plunger's 100 x 135 box fits in it
    # at 0.6 of the side tall (its diagonal about 0.75 of the side).
    icon("icon-maskable-512.png", 512, 0.6)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
