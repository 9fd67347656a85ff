#!/usr/bin/env python3
"""Draws the equipment doll's empty-slot pictures (32 x 32, a pale outline of each
slot's role) into assets/images/sloty/. Plain shapes, sampled 4 x 4 per pixel;
no image library needed.

    python3 tools/content/slot_pictures/make_empty_slot_pictures.py [repo root]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4
COLOUR = (214, 200, 170)
ALPHA = 190


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


PICTURES = {
    "emptyamuletslot": union(ring(16, 9, 7, 5.5), circle(16, 21, 5), segment(16, 15, 16, 17, 2)),
    "emptyhelmetslot": union(minus(circle(16, 17, 10), rect(0, 17, 32, 32)), rect(5, 17, 27, 20), rect(14, 20, 18, 25)),
    "emptybackpackslot": union(minus(rect(8, 8, 24, 27), rect(10, 17, 22, 25)), rect(9, 6, 23, 14), ring(16, 7, 4, 2.5)),
    "emptyrighthand": union(segment(9, 23, 24, 8, 3.5), segment(7, 19, 13, 25, 2.5), segment(5, 27, 9, 23, 3)),
    "emptyarmorslot": polygon([(9, 6), (13, 6), (16, 9), (19, 6), (23, 6), (28, 11), (24, 15), (23, 27), (9, 27),
                               (8, 15), (4, 11)]),
    "emptylefthand": minus(polygon([(7, 7), (25, 7), (25, 16), (16, 27), (7, 16)]),
                           polygon([(10, 10), (22, 10), (22, 15.5), (16, 23), (10, 15.5)])),
    "emptyringslot": union(ring(16, 19, 8, 5.5), polygon([(12, 11), (16, 6), (20, 11), (16, 13)])),
    "emptybeltslot": union(minus(rect(3, 13, 29, 19), rect(12, 14.5, 20, 17.5)), minus(rect(11, 11, 21, 21), rect(13, 13, 19, 19))),
    "emptyarrowslot": union(segment(8, 24, 23, 9, 2), polygon([(26, 6), (18, 9), (23, 14)]),
                            segment(6, 22, 9, 27, 2), segment(9, 21, 12, 26, 2)),
    "emptygoldpouchslot": union(circle(16, 20, 8), polygon([(12, 9), (20, 9), (18, 13), (14, 13)]), rect(11, 12, 21, 14)),
    "emptylegslot": union(rect(9, 5, 23, 10), polygon([(9, 10), (15.5, 10), (15, 28), (10, 28)]),
                          polygon([(16.5, 10), (23, 10), (22, 28), (17, 28)])),
    "emptylightslot": union(segment(16, 14, 16, 28, 3.5), ellipse(16, 9, 4.5, 6.5), rect(13, 13, 19, 15)),
    "emptybootslot": polygon([(10, 4), (18, 4), (18, 18), (27, 22), (27, 28), (8, 28), (10, 18)]),
}


def render(shape):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            hits = sum(shape(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                       for sx in range(SAMPLES) for sy in range(SAMPLES))
            row += bytes(COLOUR) + bytes([ALPHA * hits // (SAMPLES * SAMPLES)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    out = os.path.join(root, "assets", "images", "sloty")
    os.makedirs(out, exist_ok=True)
    for name, shape in PICTURES.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(render(shape)))
    print("wrote %d pictures to %s" % (len(PICTURES), out))


if __name__ == "__main__":
    main()
