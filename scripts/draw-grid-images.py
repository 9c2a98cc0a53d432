#!/usr/bin/env python3
"""Draws the pictures of the payment tool's grids into data/img/.

The grids show a fee's selection as a check box, the title of the selection
column as a check box on the title row's colour, and a fee filter's mark as a
pin-like dot. Every picture is 13 x 13 pixels, RGBA, drawn with 4 x 4
supersampling so that the edges are smooth, and written as a PNG by hand
(zlib only), so the pictures come out the same on every machine.

Run from anywhere: python3 scripts/draw-grid-images.py [output folder]
(the folder defaults to data/img of the source tree).
"""

import math
import os
import struct
import sys
import zlib

SIZE = 13
SAMPLES = 4  # supersampling per axis

BORDER = (64, 64, 64)
BOX_FILL = (255, 255, 255)
TITLE_FILL = (224, 224, 224)
CHECK = (24, 24, 24)
MARK_FILL = (32, 112, 200)
MARK_TICK = (255, 255, 255)
EMPTY_RING = (176, 176, 176)


def segment_distance(px, py, ax, ay, bx, by):
    """Distance from the point to the segment a-b."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def in_tick(x, y, width, points):
    """Whether the point lies on the tick (a thick two-segment polyline)."""
    (ax, ay), (bx, by), (cx, cy) = points
    half = width / 2
    return (segment_distance(x, y, ax, ay, bx, by) <= half
            or segment_distance(x, y, bx, by, cx, cy) <= half)


TICK = ((3.2, 6.6), (5.4, 9.0), (9.8, 3.8))


def check_box(fill, checked):
    """A square box with a one-pixel border, optionally ticked."""
    def shade(x, y):
        if x < 1 or y < 1 or x > SIZE - 1 or y > SIZE - 1:
            return BORDER
        if checked and in_tick(x, y, 1.9, TICK):
            return CHECK
        return fill
    return shade


def mark(filled):
    """A round mark: filled with a white tick, or only a faint ring."""
    centre = SIZE / 2
    def shade(x, y):
        r = math.hypot(x - centre, y - centre)
        if filled:
            if r > 5.6:
                return None
            if in_tick(x, y, 1.6, TICK):
                return MARK_TICK
            return MARK_FILL
        if 4.6 <= r <= 5.6:
            return EMPTY_RING
        return None
    return shade


def render(shade):
    """RGBA rows of the picture: each pixel the average of its samples."""
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = shade(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a),
                              round(255 * a / (SAMPLES * SAMPLES))))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    """A PNG file of 8-bit RGBA rows, filter type 0 on every row."""
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


PICTURES = {
    "3_check": check_box(BOX_FILL, True),
    "3_uncheck": check_box(BOX_FILL, False),
    "3_check_title": check_box(TITLE_FILL, True),
    "3_uncheck_title": check_box(TITLE_FILL, False),
    "always_selected": mark(True),
    "always_selected_empty": mark(False),
}


def main():
    folder = (sys.argv[1] if len(sys.argv) > 1 else
              os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "img"))
    os.makedirs(folder, exist_ok=True)
    for name, shade in PICTURES.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(render(shade)))


if __name__ == "__main__":
    main()
