#!/usr/bin/env python3
"""Draws the enemy face textures (calm, angry, excited; two of each).

A face is painted on the head sphere's second material, wrapped around it: u = 0.5 looks
forward and v grows upward, so the features sit in the middle of a 2:1 image with a
transparent background. Run from this folder: python3 make_faces.py
"""
import math
import struct
import zlib

W, H = 256, 128
INK = (28, 22, 30, 255)
WHITE = (255, 255, 255, 255)
PINK = (255, 120, 150, 255)
RED = (200, 30, 40, 255)


def new_image():
    return [[(0, 0, 0, 0) for _ in range(W)] for _ in range(H)]


def blend(img, x, y, c, cover=1.0):
    if not (0 <= x < W and 0 <= y < H) or cover <= 0:
        return
    r, g, b, a = img[y][x]
    ca = c[3] / 255.0 * min(1.0, cover)
    out_a = ca + a / 255.0 * (1 - ca)
    if out_a <= 0:
        return
    mix = lambda s, d: int(round((s * ca + d * (a / 255.0) * (1 - ca)) / out_a))
    img[y][x] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), int(round(out_a * 255)))


def ellipse(img, cx, cy, rx, ry, c):
    for y in range(int(cy - ry - 2), int(cy + ry + 3)):
        for x in range(int(cx - rx - 2), int(cx + rx + 3)):
            d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
            blend(img, x, y, c, (1.0 - d) * min(rx, ry) + 0.5)


def stroke(img, points, width, c):
    """A thick polyline, anti-aliased by distance to its segments."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for y in range(int(min(ys) - width - 2), int(max(ys) + width + 3)):
        for x in range(int(min(xs) - width - 2), int(max(xs) + width + 3)):
            px, py = x + 0.5, y + 0.5
            best = 1e9
            for (ax, ay), (bx, by) in zip(points, points[1:]):
                vx, vy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy or 1)))
                best = min(best, math.hypot(px - (ax + t * vx), py - (ay + t * vy)))
            blend(img, x, y, c, width / 2.0 - best + 0.5)


def arc(cx, cy, rx, ry, a0, a1, n=24):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# Image rows grow downward; the face's centre line is the middle of the image.
CX, EYE_Y, MOUTH_Y = W / 2, H * 0.40, H * 0.64
EYE_DX = 15


def eyes(img, size=7.0, pupil_dx=0.0, squint=1.0):
    for side in (-1, 1):
        ellipse(img, CX + side * EYE_DX, EYE_Y, size, size * 1.25 * squint, WHITE)
        ellipse(img, CX + side * EYE_DX + pupil_dx, EYE_Y + 1, size * 0.55, size * 0.7 * squint, INK)
        ellipse(img, CX + side * EYE_DX + pupil_dx + 1.5, EYE_Y - 1.5, 1.4, 1.4, WHITE)


def smile_a(img):
    eyes(img)
    stroke(img, arc(CX, MOUTH_Y - 6, 14, 9, 20, 160), 3.2, INK)
    for side in (-1, 1):
        ellipse(img, CX + side * 26, MOUTH_Y - 6, 5, 3, (255, 140, 160, 150))


def smile_b(img):
    for side in (-1, 1):  # happy closed eyes
        stroke(img, arc(CX + side * EYE_DX, EYE_Y + 3, 7, 6, 200, 340), 3.0, INK)
    stroke(img, arc(CX, MOUTH_Y - 5, 10, 7, 15, 165), 3.0, INK)


def angry_a(img):
    eyes(img, size=6.5, squint=0.8)
    for side in (-1, 1):
        stroke(img, [(CX + side * (EYE_DX + 10), EYE_Y - 12), (CX + side * (EYE_DX - 7), EYE_Y - 6)], 3.6, INK)
    stroke(img, arc(CX, MOUTH_Y + 6, 12, 7, 200, 340), 3.4, INK)


def angry_b(img):
    eyes(img, size=6.0, squint=0.65)
    for side in (-1, 1):
        stroke(img, [(CX + side * (EYE_DX + 9), EYE_Y - 13), (CX + side * (EYE_DX - 6), EYE_Y - 5)], 4.0, RED)
    # gritted teeth
    ellipse(img, CX, MOUTH_Y, 13, 5, INK)
    ellipse(img, CX, MOUTH_Y, 11, 3.2, WHITE)
    for dx in (-6, 0, 6):
        stroke(img, [(CX + dx, MOUTH_Y - 3), (CX + dx, MOUTH_Y + 3)], 1.2, INK)


def excited_a(img):
    eyes(img, size=8.5)
    ellipse(img, CX, MOUTH_Y + 1, 9, 8, INK)
    ellipse(img, CX, MOUTH_Y + 4, 5, 3.5, PINK)


def excited_b(img):
    for side in (-1, 1):  # star-struck: crossed strokes
        x, y = CX + side * EYE_DX, EYE_Y
        stroke(img, [(x - 6, y - 6), (x + 6, y + 6)], 3.0, INK)
        stroke(img, [(x - 6, y + 6), (x + 6, y - 6)], 3.0, INK)
    stroke(img, arc(CX, MOUTH_Y - 2, 12, 9, 0, 180), 3.0, INK)
    ellipse(img, CX, MOUTH_Y + 3, 6, 3.5, PINK)


def write_png(path, img):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in img)
    chunk = lambda tag, data: (struct.pack(">I", len(data)) + tag + data +
                               struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    for name, paint in [("FaceSmile1", smile_a), ("FaceSmile2", smile_b), ("FaceAngry1", angry_a),
                        ("FaceAngry2", angry_b), ("FaceExcited1", excited_a), ("FaceExcited2", excited_b)]:
        image = new_image()
        paint(image)
        write_png(name + ".png", image)
        print("wrote", name + ".png")
