#!/usr/bin/env python3
"""Draws the header pictures of the About box and the Customer Support window
into data/img/.

Each header is a band across the top of its window (the window's client
width): a blue gradient from left to right, a row of thin light arcs on the
right that suggests a stamp, and a cream rule along the bottom edge that
meets the cream frame below it. The pictures hold no text, so they serve
every language. They are RGB, drawn with 4 x 4 supersampling for the arcs,
and written as PNGs by hand (zlib only), so they come out the same on every
machine.

Run from anywhere: python3 scripts/draw-header-images.py [output folder]
(without a folder the pictures go to data/img of the source tree).
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4
LEFT = (16, 48, 104)
RIGHT = (64, 120, 184)
ARC = (214, 226, 240)
CREAM = (240, 232, 200)
RULE = 3

# name: (width, height); the widths are the windows' client widths.
HEADERS = {
    "about-header.png": (400, 89),
    "support-header.png": (400, 72),
}


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def arc_cover(x, y, width, height):
    """How much of the pixel lies on one of the stamp's rings (0..1)."""
    cx, cy = width - height * 0.9, height * 0.5
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES
            py = y + (sy + 0.5) / SAMPLES
            r = math.hypot(px - cx, py - cy)
            for ring in (height * 0.18, height * 0.30, height * 0.42):
                if abs(r - ring) < 1.0:
                    hits += 1
                    break
    return hits / (SAMPLES * SAMPLES)


def draw(width, height):
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter type: none
        for x in range(width):
            if y >= height - RULE:
                pixel = CREAM
            else:
                base = mix(LEFT, RIGHT, x / max(1, width - 1))
                pixel = mix(base, ARC, 0.6 * arc_cover(x, y, width, height))
            row.extend(pixel)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, raw):
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "img")
    os.makedirs(folder, exist_ok=True)
    for name, (width, height) in HEADERS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(png(width, height, draw(width, height)))


if __name__ == "__main__":
    main()
