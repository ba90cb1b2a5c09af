#!/usr/bin/env python3
"""Measures regions of the game's screenshots (8-bit RGB or RGBA PNGs), for the shell
tests that look at what a player sees. Coordinates are pixels from the TOP left.

  png_regions.py span FILE X,Y,WxH RRGGBB TOL
      width, height and count of the pixels of that colour in the box (their bounding box)
  png_regions.py gained A B X,Y,WxH RRGGBB TOL
      the same for pixels of that colour in A that are not of it in B (what A adds)
  png_regions.py diff A B X,Y,WxH TOL
      the bounding box and count of pixels differing by more than TOL in any channel

Prints "W H N R": the bounding box, the count, and the longest vertical run of those
pixels (the height of the tallest stroke: a caption's letters stand that tall).
Standard library only.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: only 8-bit RGB/RGBA without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        f, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, channels, rows


def pixel(img, x, y):
    _, _, ch, rows = img
    r = rows[y]
    return r[x * ch], r[x * ch + 1], r[x * ch + 2]


def box(text):
    xy, size = text.rsplit(",", 1)
    x, y = map(int, xy.split(","))
    w, h = map(int, size.split("x"))
    return x, y, w, h


def near(p, colour, tol):
    return max(abs(p[i] - colour[i]) for i in range(3)) <= tol


def report(points):
    if not points:
        print("0 0 0 0")
        return
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    marked, run = set(points), 0
    for x, y in points:
        if (x, y - 1) not in marked:
            n = 1
            while (x, y + n) in marked:
                n += 1
            run = max(run, n)
    print(max(xs) - min(xs) + 1, max(ys) - min(ys) + 1, len(points), run)


def main(argv):
    mode = argv[1] if len(argv) > 1 else ""
    if mode == "span" and len(argv) == 6:
        img = read_png(argv[2])
        x0, y0, w, h = box(argv[3])
        colour, tol = bytes.fromhex(argv[4]), int(argv[5])
        report([(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if near(pixel(img, x, y), colour, tol)])
    elif mode == "gained" and len(argv) == 7:
        a, b = read_png(argv[2]), read_png(argv[3])
        x0, y0, w, h = box(argv[4])
        colour, tol = bytes.fromhex(argv[5]), int(argv[6])
        report([(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                if near(pixel(a, x, y), colour, tol) and not near(pixel(b, x, y), colour, tol)])
    elif mode == "diff" and len(argv) == 6:
        a, b = read_png(argv[2]), read_png(argv[3])
        x0, y0, w, h = box(argv[4])
        tol = int(argv[5])
        report([(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
                if not near(pixel(a, x, y), pixel(b, x, y), tol)])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
