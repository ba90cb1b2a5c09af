#!/usr/bin/env python3
"""Draws the game's interface sprites into assets/ui/sprites/ as PNG files.

Standard library only: shapes are signed distance fields (distance to the edge in
pixels, negative inside), filled with anti-aliased edges and composited one layer over
another. Every sprite is drawn at the size it is shown at on the 1080 x 1920 canvas, so
nothing is stretched out of shape. Run from anywhere:

    python3 tools/make_ui_sprites.py

and commit the PNGs it writes (`--out DIR` writes them elsewhere).
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui", "sprites")


# --- PNG -----------------------------------------------------------------------------

def write_png(path, width, height, rgba):
    """rgba: bytearray of width*height*4 straight-alpha bytes."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# --- colours -------------------------------------------------------------------------

def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def vertical(top, bottom, y0, y1):
    """A paint function: a vertical gradient between rows y0 and y1."""
    def paint(x, y):
        t = min(1.0, max(0.0, (y - y0) / max(1e-6, (y1 - y0))))
        return mix(top, bottom, t)
    return paint


def solid(colour):
    return lambda x, y: colour


# --- distance fields (pixel units, negative inside) ----------------------------------

def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    d.bounds = (cx - hw, cy - hh, cx + hw, cy + hh)
    return d


def circle(cx, cy, r):
    def d(x, y):
        return math.hypot(x - cx, y - cy) - r
    d.bounds = (cx - r, cy - r, cx + r, cy + r)
    return d


def ring(cx, cy, r, thickness):
    def d(x, y):
        return abs(math.hypot(x - cx, y - cy) - r) - thickness / 2.0
    d.bounds = (cx - r - thickness, cy - r - thickness, cx + r + thickness, cy + r + thickness)
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / max(1e-9, vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    d.bounds = (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)
    return d


def polygon(points, round_r=0.0):
    """Convex or concave polygon (list of (x, y)), optionally with rounded corners."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        sign = 1.0
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            h = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            dx, dy = wx - ex * h, wy - ey * h
            best = min(best, dx * dx + dy * dy)
            c1 = y >= ay
            c2 = y < by
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
        return sign * math.sqrt(best) - round_r
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    d.bounds = (min(xs) - round_r, min(ys) - round_r, max(xs) + round_r, max(ys) + round_r)
    return d


def union(*fields):
    def d(x, y):
        return min(f(x, y) for f in fields)
    d.bounds = (min(f.bounds[0] for f in fields), min(f.bounds[1] for f in fields),
                max(f.bounds[2] for f in fields), max(f.bounds[3] for f in fields))
    return d


def subtract(a, b):
    def d(x, y):
        return max(a(x, y), -b(x, y))
    d.bounds = a.bounds
    return d


def intersect(a, b):
    def d(x, y):
        return max(a(x, y), b(x, y))
    d.bounds = a.bounds
    return d


def offset(field, amount):
    """Grows a shape by `amount` pixels (shrinks for negative)."""
    def d(x, y):
        return field(x, y) - amount
    b = field.bounds
    d.bounds = (b[0] - amount, b[1] - amount, b[2] + amount, b[3] + amount)
    return d


def moved(field, dx, dy):
    def d(x, y):
        return field(x - dx, y - dy)
    b = field.bounds
    d.bounds = (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)
    return d


# --- image ---------------------------------------------------------------------------

class Sprite:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]
        # Colour of the first opaque layer under each transparent pixel, so the faint
        # edge pixels carry the shape's colour instead of black (no dark fringes).
        self.bleed = None

    def draw(self, field, paint, feather=1.0, opacity=1.0):
        """Fills `field` with `paint`, edges anti-aliased over `feather` pixels."""
        b = field.bounds
        x0 = max(0, int(math.floor(b[0] - feather - 1)))
        y0 = max(0, int(math.floor(b[1] - feather - 1)))
        x1 = min(self.w, int(math.ceil(b[2] + feather + 1)))
        y1 = min(self.h, int(math.ceil(b[3] + feather + 1)))
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                dist = field(x + 0.5, y + 0.5)
                cov = 0.5 - dist / feather
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                src = paint(x + 0.5, y + 0.5)
                a = src[3] * cov * opacity
                if a <= 0.0:
                    continue
                dst = self.px[row + x]
                out_a = a + dst[3] * (1.0 - a)
                if out_a > 0.0:
                    for i in range(3):
                        dst[i] = (src[i] * a + dst[i] * dst[3] * (1.0 - a)) / out_a
                else:
                    for i in range(3):
                        dst[i] = src[i]
                dst[3] = out_a

    def shadow(self, field, colour=(0, 0, 0, 0.35), blur=18.0, dx=0.0, dy=10.0):
        """A soft drop shadow: the shape's distance field with a wide, eased edge."""
        f = moved(field, dx, dy)
        b = f.bounds
        grown = type("B", (), {})()

        def soft(x, y):
            return f(x, y)
        soft.bounds = (b[0] - blur, b[1] - blur, b[2] + blur, b[3] + blur)

        def paint(x, y, f=f):
            t = max(0.0, min(1.0, 0.5 - f(x, y) / blur))
            t = t * t * (3 - 2 * t)
            return (colour[0], colour[1], colour[2], colour[3] * t)
        self.draw(soft, paint, feather=blur * 2.0)

    def save(self, name):
        data = bytearray(self.w * self.h * 4)
        # Bleed colour into transparent pixels from the nearest covered neighbour along
        # each row and column (cheap, good enough for linear filtering).
        px = self.px
        w, h = self.w, self.h
        rgb = [None] * (w * h)
        for i, p in enumerate(px):
            if p[3] > 0.02:
                rgb[i] = (p[0], p[1], p[2])
        for _ in range(2):
            for y in range(h):
                last = None
                for x in range(w):
                    i = y * w + x
                    if rgb[i] is not None:
                        last = rgb[i]
                    elif last is not None:
                        rgb[i] = last
                last = None
                for x in range(w - 1, -1, -1):
                    i = y * w + x
                    if rgb[i] is not None and px[i][3] > 0.02:
                        last = rgb[i]
                    elif last is not None and px[i][3] <= 0.02:
                        rgb[i] = last
            for x in range(w):
                last = None
                for y in range(h):
                    i = y * w + x
                    if rgb[i] is not None:
                        last = rgb[i]
                    elif last is not None:
                        rgb[i] = last
        for i, p in enumerate(px):
            c = rgb[i] if p[3] <= 0.02 and rgb[i] is not None else (p[0], p[1], p[2])
            data[i * 4 + 0] = int(round(max(0.0, min(1.0, c[0])) * 255))
            data[i * 4 + 1] = int(round(max(0.0, min(1.0, c[1])) * 255))
            data[i * 4 + 2] = int(round(max(0.0, min(1.0, c[2])) * 255))
            data[i * 4 + 3] = int(round(max(0.0, min(1.0, p[3])) * 255))
        write_png(os.path.join(OUT, name), self.w, self.h, data)
        print("wrote", name, self.w, "x", self.h)


# --- the sprites ---------------------------------------------------------------------

WHITE = (1.0, 1.0, 1.0, 1.0)


def glossy_button(name, w, h, top, bottom, lip, radius=None):
    """A chunky pill button: shadow, darker lip below, gradient face, soft highlight."""
    s = Sprite(w, h)
    r = radius if radius is not None else (h - 24) / 2.0
    face_h = h - 30
    cx = w / 2.0
    face = rounded_box(cx, 6 + face_h / 2.0, w / 2.0 - 8, face_h / 2.0, r)
    base = rounded_box(cx, 14 + face_h / 2.0, w / 2.0 - 8, face_h / 2.0, r)
    s.shadow(base, colour=(0, 0, 0, 0.28), blur=8.0, dy=6.0)
    s.draw(base, solid(hex_colour(lip)))
    s.draw(face, vertical(hex_colour(top), hex_colour(bottom), 6, 6 + face_h))
    gloss = rounded_box(cx, 6 + face_h * 0.27, w / 2.0 - 8 - r * 0.55, face_h * 0.17, face_h * 0.17)
    s.draw(gloss, solid((1, 1, 1, 0.28)), feather=3.0)
    s.save(name)


def panel(name, w, h, radius=64):
    """A white card with a soft shadow; a faint warm gradient keeps it from looking flat."""
    s = Sprite(w, h)
    m = 28
    card = rounded_box(w / 2.0, (h - 16) / 2.0 + 4, w / 2.0 - m, (h - 16) / 2.0 - m + 8, radius)
    s.shadow(card, colour=(0.05, 0.02, 0.15, 0.35), blur=26.0, dy=14.0)
    s.draw(card, vertical(hex_colour("#ffffff"), hex_colour("#eef1fb"), m, h - m))
    s.save(name)


def ribbon(name, w, h, top, bottom, fold):
    """A title ribbon with notched tails folded behind it."""
    s = Sprite(w, h)
    body_h = h * 0.62
    cy = h * 0.42
    tail_w = w * 0.14
    tails = []
    for side in (-1, 1):
        x_in = w / 2.0 + side * (w / 2.0 - tail_w * 1.6)
        x_out = w / 2.0 + side * (w / 2.0 - 4)
        y0, y1 = cy - body_h / 2.0 + h * 0.18, cy + body_h / 2.0 + h * 0.18
        notch = x_out - side * tail_w * 0.45
        pts = [(x_in, y0), (x_out, y0), (notch, (y0 + y1) / 2.0), (x_out, y1), (x_in, y1)]
        if side < 0:
            pts = list(reversed(pts))
        tails.append(polygon(pts, 2.0))
    for t in tails:
        s.shadow(t, colour=(0, 0, 0, 0.25), blur=8, dy=5)
        s.draw(t, solid(hex_colour(fold)))
    # Little dark folds where the tails tuck behind.
    for side in (-1, 1):
        xa = w / 2.0 + side * (w / 2.0 - tail_w * 1.6)
        fold_tri = polygon([(xa, cy + body_h / 2.0), (xa + side * tail_w * 0.55, cy + body_h / 2.0),
                            (xa + side * tail_w * 0.55, cy + body_h / 2.0 + h * 0.18)][::side], 0.5)
        s.draw(fold_tri, solid((0, 0, 0, 0.35)))
    body = rounded_box(w / 2.0, cy, w / 2.0 - tail_w * 1.15, body_h / 2.0, 18)
    s.shadow(body, colour=(0, 0, 0, 0.3), blur=10, dy=6)
    s.draw(body, vertical(hex_colour(top), hex_colour(bottom), cy - body_h / 2.0, cy + body_h / 2.0))
    shine = rounded_box(w / 2.0, cy - body_h * 0.26, w / 2.0 - tail_w * 1.35, body_h * 0.12, body_h * 0.12)
    s.draw(shine, solid((1, 1, 1, 0.22)), feather=2.5)
    s.save(name)


def coin(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    r = size * 0.44
    s.shadow(circle(c, c, r), colour=(0.35, 0.2, 0.0, 0.35), blur=size * 0.05, dy=size * 0.03)
    s.draw(circle(c, c, r), solid(hex_colour("#e08a00")))
    s.draw(circle(c, c - size * 0.02, r * 0.97), vertical(hex_colour("#ffe36b"), hex_colour("#ffb300"), c - r, c + r))
    s.draw(ring(c, c - size * 0.02, r * 0.74, size * 0.045), solid(hex_colour("#e59400")))
    star = star_polygon(c, c - size * 0.02, r * 0.46, r * 0.2, 5)
    s.draw(star, solid(hex_colour("#e59400")))
    s.draw(moved(star, -size * 0.01, -size * 0.012), solid(hex_colour("#fff3b0")))
    shine = capsule(c - r * 0.45, c - r * 0.55, c - r * 0.62, c - r * 0.2, size * 0.035)
    s.draw(shine, solid((1, 1, 1, 0.7)))
    s.save(name)


def star_polygon(cx, cy, outer, inner, points, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        a = rotation + i * math.pi / points
        rr = outer if i % 2 == 0 else inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return polygon(pts, 0.0)


def star(name, size, top, bottom):
    s = Sprite(size, size)
    c = size / 2.0
    shape = star_polygon(c, c + size * 0.03, size * 0.46, size * 0.22, 5)
    rounded = offset(shape, -size * 0.03)
    rounded = offset(rounded, size * 0.03)
    s.shadow(shape, colour=(0.3, 0.15, 0, 0.35), blur=size * 0.05, dy=size * 0.03)
    s.draw(shape, solid(hex_colour("#d98200")))
    s.draw(offset(shape, -size * 0.05), vertical(hex_colour(top), hex_colour(bottom), c - size * 0.4, c + size * 0.4))
    s.draw(capsule(c - size * 0.1, c - size * 0.12, c - size * 0.02, c - size * 0.2, size * 0.03), solid((1, 1, 1, 0.6)))
    s.save(name)


def half_disc(name, w, h, left):
    """One rounded end of a pill whose middle is a plain rectangle (white: tinted in use)."""
    s = Sprite(w, h)
    cx = w if left else 0.0
    s.draw(intersect(circle(cx, h / 2.0, h / 2.0), rounded_box(w / 2.0, h / 2.0, w / 2.0, h / 2.0, 0)), solid(WHITE))
    s.save(name)


def cap(name, w, h, top):
    """The rounded top or bottom end of a vertical strip (white: tinted in use)."""
    s = Sprite(w, h)
    cy = h if top else 0.0
    s.draw(intersect(circle(w / 2.0, cy, w / 2.0), rounded_box(w / 2.0, h / 2.0, w / 2.0, h / 2.0, 0)), solid(WHITE))
    s.save(name)


def bar(name, w, h, top, bottom, border=None, shine=True):
    s = Sprite(w, h)
    shape = rounded_box(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, h / 2.0 - 2)
    if border:
        s.draw(shape, solid(hex_colour(border)))
        shape = offset(shape, -5)
    s.draw(shape, vertical(hex_colour(top), hex_colour(bottom), 0, h))
    if shine and not border:
        shine = rounded_box(w / 2.0, h * 0.3, w / 2.0 - h * 0.5, h * 0.12, h * 0.12)
        s.draw(shine, solid((1, 1, 1, 0.35)), feather=1.5)
    s.save(name)


def disc(name, size, top, bottom, border="#ffffff", border_w=10):
    s = Sprite(size, size)
    c = size / 2.0
    r = size / 2.0 - 8
    s.shadow(circle(c, c, r), colour=(0, 0, 0, 0.3), blur=6, dy=4)
    s.draw(circle(c, c, r), solid(hex_colour(border)))
    s.draw(circle(c, c, r - border_w), vertical(hex_colour(top), hex_colour(bottom), c - r, c + r))
    s.save(name)


def round_button(name, size, top, bottom):
    s = Sprite(size, size)
    c = size / 2.0
    r = size / 2.0 - 10
    s.shadow(circle(c, c + 5, r), colour=(0, 0, 0, 0.3), blur=8, dy=4)
    s.draw(circle(c, c + 6, r), solid((0, 0, 0, 0.25)))
    s.draw(circle(c, c, r), vertical(hex_colour(top), hex_colour(bottom), c - r, c + r))
    s.draw(rounded_box(c, c - r * 0.5, r * 0.55, r * 0.2, r * 0.2), solid((1, 1, 1, 0.22)), feather=2)
    s.save(name)


def gear(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append(capsule(c + math.cos(a) * size * 0.2, c + math.sin(a) * size * 0.2,
                             c + math.cos(a) * size * 0.36, c + math.sin(a) * size * 0.36, size * 0.07))
    body = union(circle(c, c, size * 0.3), *teeth)
    shape = subtract(body, circle(c, c, size * 0.13))
    s.draw(shape, solid(WHITE))
    s.save(name)


def strike_through(s, size):
    """The red slash of a switch's "off" icon."""
    c = size / 2.0
    slash = capsule(c - size * 0.34, c - size * 0.34, c + size * 0.34, c + size * 0.34, size * 0.055)
    s.draw(offset(slash, size * 0.04), solid((0.15, 0.1, 0.3, 1)))
    s.draw(slash, solid(hex_colour("#ff4d5e")))


def haptic(name, size, on):
    s = Sprite(size, size)
    c = size / 2.0
    phone = subtract(rounded_box(c, c, size * 0.17, size * 0.3, size * 0.06),
                     rounded_box(c, c - size * 0.02, size * 0.11, size * 0.21, size * 0.02))
    s.draw(phone, solid(WHITE))
    s.draw(circle(c, c + size * 0.245, size * 0.025), solid(WHITE))
    for side in (-1, 1):
        for k, rr in enumerate((0.3, 0.4)):
            arc = intersect(ring(c, c, size * rr, size * 0.045),
                            rounded_box(c + side * size * 0.45, c, size * 0.2, size * (0.11 + 0.05 * k), 0))
            s.draw(arc, solid(WHITE if on else (1, 1, 1, 0.45)))
    if not on:
        strike_through(s, size)
    s.save(name)


def speaker(name, size, on):
    """The sound switch's icon: a speaker with sound waves, struck through when off."""
    s = Sprite(size, size)
    c = size / 2.0
    body = union(rounded_box(c - size * 0.2, c, size * 0.08, size * 0.11, size * 0.02),
                 polygon([(c - size * 0.14, c - size * 0.11), (c + size * 0.06, c - size * 0.28),
                          (c + size * 0.06, c + size * 0.28), (c - size * 0.14, c + size * 0.11)], size * 0.03))
    s.draw(body, solid(WHITE))
    for k, rr in enumerate((0.2, 0.32)):
        arc = intersect(ring(c + size * 0.02, c, size * rr, size * 0.045),
                        rounded_box(c + size * 0.3, c, size * 0.2, size * (0.12 + 0.07 * k), 0))
        s.draw(arc, solid(WHITE if on else (1, 1, 1, 0.45)))
    if not on:
        strike_through(s, size)
    s.save(name)


def play_icon(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    tri = polygon([(c - size * 0.22, c - size * 0.3), (c + size * 0.32, c), (c - size * 0.22, c + size * 0.3)],
                  size * 0.06)
    s.draw(tri, solid(WHITE))
    s.save(name)


def video_icon(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    body = rounded_box(c - size * 0.08, c, size * 0.26, size * 0.2, size * 0.06)
    lens = polygon([(c + size * 0.16, c - size * 0.04), (c + size * 0.42, c - size * 0.2),
                    (c + size * 0.42, c + size * 0.2), (c + size * 0.16, c + size * 0.04)], size * 0.03)
    s.draw(union(body, lens), solid(WHITE))
    tri = polygon([(c - size * 0.16, c - size * 0.1), (c + size * 0.04, c), (c - size * 0.16, c + size * 0.1)], 1.5)
    s.draw(tri, solid(hex_colour("#ff8a00")))
    s.save(name)


def replay_icon(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    r = size * 0.28
    arc = subtract(ring(c, c, r, size * 0.1), polygon([(c, c), (c + size, c - size * 0.9), (c + size, c - size * 0.1)]))
    s.draw(arc, solid(WHITE))
    a = -0.5
    tip = (c + math.cos(a) * r, c + math.sin(a) * r)
    head = polygon([(tip[0] - size * 0.14, tip[1] - size * 0.02), (tip[0] + size * 0.14, tip[1] - size * 0.06),
                    (tip[0] + size * 0.02, tip[1] + size * 0.18)], 1.5)
    s.draw(head, solid(WHITE))
    s.save(name)


def close_icon(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    s.shadow(circle(c, c, size * 0.42), colour=(0, 0, 0, 0.35), blur=5, dy=3)
    s.draw(circle(c, c, size * 0.42), solid(hex_colour("#ffffff")))
    s.draw(circle(c, c, size * 0.36), vertical(hex_colour("#ff6b6b"), hex_colour("#e03131"), c - size * 0.36, c + size * 0.36))
    k = size * 0.14
    s.draw(union(capsule(c - k, c - k, c + k, c + k, size * 0.05), capsule(c - k, c + k, c + k, c - k, size * 0.05)),
           solid(WHITE))
    s.save(name)


def aim(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    outline = (0.1, 0.05, 0.2, 0.5)
    shapes = [ring(c, c, size * 0.36, size * 0.05), circle(c, c, size * 0.05)]
    for a in range(4):
        ang = a * math.pi / 2
        shapes.append(capsule(c + math.cos(ang) * size * 0.24, c + math.sin(ang) * size * 0.24,
                              c + math.cos(ang) * size * 0.46, c + math.sin(ang) * size * 0.46, size * 0.025))
    shape = union(*shapes)
    s.draw(offset(shape, size * 0.02), solid(outline), feather=2.0)
    s.draw(shape, solid(WHITE))
    s.save(name)


def finger(name, w, h):
    """A pointing hand, index finger up; white with a dark outline so it reads on anything."""
    s = Sprite(w, h)
    u = w / 100.0
    index = capsule(40 * u, 22 * u, 40 * u, 80 * u, 11 * u)
    middle = capsule(60 * u, 72 * u, 60 * u, 92 * u, 10.5 * u)
    ring_f = capsule(79 * u, 78 * u, 79 * u, 96 * u, 10 * u)
    palm = rounded_box(61 * u, 112 * u, 30 * u, 30 * u, 16 * u)
    thumb = capsule(22 * u, 96 * u, 36 * u, 118 * u, 10.5 * u)
    hand = union(index, middle, ring_f, palm, thumb)
    s.shadow(hand, colour=(0, 0, 0, 0.3), blur=6 * u, dy=4 * u)
    s.draw(offset(hand, 5 * u), solid(hex_colour("#2b1d4a")), feather=1.5)
    s.draw(hand, vertical(hex_colour("#ffffff"), hex_colour("#e7e3f2"), 10 * u, 140 * u))
    s.draw(capsule(34 * u, 30 * u, 34 * u, 44 * u, 2.5 * u), solid((1, 1, 1, 0.9)))
    s.save(name)


def heart(name, size):
    s = Sprite(size, size)
    c = size / 2.0
    shape = union(circle(c - size * 0.16, c - size * 0.08, size * 0.2), circle(c + size * 0.16, c - size * 0.08, size * 0.2),
                  polygon([(c - size * 0.34, c + size * 0.0), (c + size * 0.34, c + size * 0.0), (c, c + size * 0.38)],
                          size * 0.03))
    s.shadow(shape, colour=(0.3, 0, 0.05, 0.35), blur=size * 0.05, dy=size * 0.03)
    s.draw(shape, vertical(hex_colour("#ff6b81"), hex_colour("#e8283f"), c - size * 0.3, c + size * 0.38))
    s.draw(circle(c - size * 0.2, c - size * 0.14, size * 0.06), solid((1, 1, 1, 0.6)), feather=2)
    s.save(name)


def rays(name, size, count=14):
    """A sunburst of soft wedges, white (tinted and turned in use)."""
    s = Sprite(size, size)
    c = size / 2.0

    def d(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        sector = 2 * math.pi / count
        k = (a % sector) - sector / 2
        wedge = abs(k) * r - sector * 0.22 * r
        return max(wedge, r - size * 0.49)
    d.bounds = (0, 0, size, size)

    def paint(x, y):
        r = math.hypot(x - c, y - c) / (size * 0.49)
        return (1, 1, 1, max(0.0, 1.0 - r) ** 1.3)
    s.draw(d, paint, feather=2.0)
    s.save(name)


def draw_plunger(s, u, dx=0.0, dy=0.0):
    """The game's mark on `s`: a red plunger cup on a wooden handle, 100 x 145 units of
    `u` pixels with its top left at (dx, dy)."""
    def at(field):
        return moved(field, dx, dy)
    handle = at(rounded_box(50 * u, 52 * u, 7 * u, 44 * u, 7 * u))
    s.shadow(handle, colour=(0, 0, 0, 0.3), blur=5 * u, dy=3 * u)
    s.draw(handle, vertical(hex_colour("#d9a066"), hex_colour("#a86a32"), dy + 8 * u, dy + 96 * u))
    s.draw(at(rounded_box(47 * u, 52 * u, 2 * u, 40 * u, 2 * u)), solid((1, 1, 1, 0.3)))
    dome = intersect(circle(50 * u, 134 * u, 44 * u), rounded_box(50 * u, 110 * u, 48 * u, 22 * u, 0))
    neck = rounded_box(50 * u, 92 * u, 11 * u, 6 * u, 4 * u)
    cup = at(union(dome, neck))
    s.shadow(cup, colour=(0, 0, 0, 0.35), blur=6 * u, dy=4 * u)
    s.draw(cup, vertical(hex_colour("#ff6a6f"), hex_colour("#c81d25"), dy + 88 * u, dy + 132 * u))
    s.draw(at(rounded_box(50 * u, 131 * u, 46 * u, 4 * u, 4 * u)), solid(hex_colour("#8e0f16")))
    s.draw(at(capsule(28 * u, 116 * u, 40 * u, 102 * u, 3.5 * u)), solid((1, 1, 1, 0.4)), feather=1.5)


def plunger(name, w, h):
    """The game's mark: a red plunger cup on a wooden handle."""
    s = Sprite(w, h)
    draw_plunger(s, w / 100.0)
    s.save(name)


def gradient(name, w, h, top, bottom):
    """A plain vertical gradient; stretches to any rectangle without distortion."""
    s = Sprite(w, h)
    s.draw(rounded_box(w / 2.0, h / 2.0, w / 2.0 + 2, h / 2.0 + 2, 0), vertical(hex_colour(top), hex_colour(bottom), 0, h))
    s.save(name)


def main():
    global OUT
    args = sys.argv[1:]
    if "--out" in args:  # another folder (the test that checks the committed sprites)
        at = args.index("--out")
        OUT = args[at + 1]
        del args[at:at + 2]
    os.makedirs(OUT, exist_ok=True)
    only = set(args)

    def want(n):
        return not only or n in only

    if want("buttons"):
        glossy_button("ButtonGreen.png", 620, 210, "#6ef08a", "#22c05a", "#15803d")
        glossy_button("ButtonOrange.png", 620, 210, "#ffc24b", "#ff8a00", "#c25e00")
        glossy_button("ButtonBlue.png", 440, 160, "#6cc6ff", "#2b8cf0", "#1b5fb0")
    if want("panels"):
        panel("Panel.png", 900, 860)
        ribbon("RibbonGold.png", 1000, 240, "#ffd54a", "#ffab00", "#e08a00")
        ribbon("RibbonRed.png", 1000, 240, "#ff7a7a", "#e5384f", "#a8202f")
        rays("Rays.png", 900)
    if want("icons"):
        coin("Coin.png", 120)
        star("Star.png", 160, "#ffe45c", "#ffb000")
        star("StarGrey.png", 160, "#dfe3ee", "#b8bfd3")
        heart("Heart.png", 160)
        gear("Gear.png", 96)
        haptic("HapticOn.png", 96, True)
        haptic("HapticOff.png", 96, False)
    if want("icons") or want("sound"):
        speaker("SoundOn.png", 96, True)
        speaker("SoundOff.png", 96, False)
    if want("icons"):
        play_icon("PlayIcon.png", 96)
        video_icon("VideoIcon.png", 96)
        replay_icon("ReplayIcon.png", 96)
        close_icon("Close.png", 110)
        aim("Aim.png", 220)
        finger("Finger.png", 140, 210)
        plunger("Plunger.png", 200, 290)
    if want("shapes"):
        half_disc("PillLeft.png", 44, 88, True)
        half_disc("PillRight.png", 44, 88, False)
        cap("CapTop.png", 150, 75, True)
        cap("CapBottom.png", 150, 75, False)
        bar("BarTrack.png", 640, 56, "#1f1640", "#382c66", shine=False)
        bar("BarFill.png", 640, 56, "#8dff7a", "#2fcf55")
        disc("LevelDone.png", 112, "#8dff7a", "#2fcf55")
        disc("LevelNext.png", 112, "#c9cfe3", "#98a1bf")
        round_button("RoundButton.png", 150, "#8f7bff", "#5a45d6")
        gradient("SplashBack.png", 8, 512, "#7b5cff", "#3a2bb8")
        gradient("AdBack.png", 8, 512, "#23395d", "#0f1a2e")


if __name__ == "__main__":
    main()
