#!/usr/bin/env python3
"""Writes the smoke scene's UI sprites: white rounded shapes the scene tints.

White pixels keep the tint exact, so the screenshot check can expect a panel's own
colour. Re-run after changing a size; the PNGs are checked in next to the scene:
    python3 tests/smoke/make_sprites.py tests/data/assets/smoke/ui
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, alpha_at):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            a = max(0, min(255, int(round(alpha_at(x + 0.5, y + 0.5) * 255))))
            rows += bytes((255, 255, 255, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def rounded_rect(width, height, radius, inset, softness):
    """Coverage of a rounded rectangle `inset` pixels inside the image, edges `softness` wide."""
    half_w, half_h = width / 2 - inset, height / 2 - inset

    def alpha(x, y):
        qx = abs(x - width / 2) - (half_w - radius)
        qy = abs(y - height / 2) - (half_h - radius)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
        t = min(max(0.5 - outside / softness, 0.0), 1.0)
        return t * t * (3 - 2 * t) if softness > 1 else t

    return alpha


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    # Sizes follow the canvas units the scene draws them at (1080 x 1920 reference), so
    # corners stay round and crisp at full size and mipmap down cleanly at half size.
    png(os.path.join(out, "panel.png"), 880, 620, rounded_rect(880, 620, 64, 0, 1.5))
    png(os.path.join(out, "panel_shadow.png"), 220, 160, rounded_rect(220, 160, 28, 8, 14))
    png(os.path.join(out, "pill.png"), 560, 150, rounded_rect(560, 150, 75, 0, 1.5))


if __name__ == "__main__":
    main()
