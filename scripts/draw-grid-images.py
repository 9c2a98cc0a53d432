#!/usr/bin/env python3
"""Draws the pictures of the grids: the payment tool's into data/img/, the
data-list grid's own into controls/images/.

The payment tool's grids show a fee's selection as a check box, the title of
the selection column as a check box on the title row's colour, and a fee
filter's mark as a pin-like dot (13 x 13 pixels). The data-list grid shows
its sort arrows "ASC" and "DESC" in a title and its row indicator "RIGHT"
(16 x 16 pixels). Every picture is RGBA, drawn with 4 x 4 supersampling so
that the edges are smooth, and written as a PNG by hand (zlib only), so the
pictures come out the same on every machine.

Run from anywhere: python3 scripts/draw-grid-images.py [output folder]
(without a folder the pictures go to data/img and controls/images of the
source tree; with one, all of them go there).
"""

import math
import os
import struct
import sys
import zlib

SIZE = 13
GRID_SIZE = 16
SAMPLES = 4  # supersampling per axis

BORDER = (64, 64, 64)
TITLE_FILL = (224, 224, 224)
HALO = (255, 255, 255)
CHECK = (24, 24, 24)
MARK_FILL = (32, 112, 200)
MARK_TICK = (255, 255, 255)
EMPTY_RING = (176, 176, 176)
ARROW = (96, 96, 96)
INDICATOR = (0, 0, 0)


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


def row_check_box(checked):
    """The rows' box: clear inside, with a light line inside its border and
    a light halo round its tick. A grid inverts the picture on its selected
    row, whose colour may be light or dark: each line is then drawn in both
    a dark and a light tone, so box and tick show on either, and the clear
    inside keeps an empty box empty (an opaque white one would turn black)."""
    def shade(x, y):
        if x < 1 or y < 1 or x > SIZE - 1 or y > SIZE - 1:
            return BORDER
        if checked and in_tick(x, y, 1.9, TICK):
            return CHECK
        if x < 2 or y < 2 or x > SIZE - 2 or y > SIZE - 2:
            return HALO
        if checked and in_tick(x, y, 3.6, TICK):
            return HALO
        return None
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


def inside_triangle(x, y, corners):
    """Whether the point lies inside the triangle (corners in either order)."""
    (ax, ay), (bx, by), (cx, cy) = corners
    d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
    d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
    d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def triangle(corners, colour):
    """A filled triangle on a transparent ground."""
    def shade(x, y):
        return colour if inside_triangle(x, y, corners) else None
    return shade


def render(shade, size=SIZE):
    """RGBA rows of the picture: each pixel the average of its samples."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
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
    header = struct.pack(">IIBBBBB", len(rows), len(rows), 8, 6, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


PICTURES = {
    "3_check": row_check_box(True),
    "3_uncheck": row_check_box(False),
    "3_check_title": check_box(TITLE_FILL, True),
    "3_uncheck_title": check_box(TITLE_FILL, False),
    "always_selected": mark(True),
    "always_selected_empty": mark(False),
}

# The data-list grid's pictures: sort arrows pointing up (ascending) and
# down (descending), and the current-row indicator pointing right.
GRID_PICTURES = {
    "ASC": triangle(((4, 10.5), (12, 10.5), (8, 5.5)), ARROW),
    "DESC": triangle(((4, 5.5), (12, 5.5), (8, 10.5)), ARROW),
    "RIGHT": triangle(((5.5, 3.5), (5.5, 12.5), (11, 8)), INDICATOR),
}


def write_pictures(folder, pictures, size):
    os.makedirs(folder, exist_ok=True)
    for name, shade in pictures.items():
        with open(os.path.join(folder, name + ".png"), "wb") as out:
            out.write(png(render(shade, size)))


def main():
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data_folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "data", "img")
    grid_folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "controls", "images")
    write_pictures(data_folder, PICTURES, SIZE)
    write_pictures(grid_folder, GRID_PICTURES, GRID_SIZE)


if __name__ == "__main__":
    main()
