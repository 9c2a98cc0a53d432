#!/usr/bin/env python3
"""Draws the print preview's image into data/print/print-image.png.

The image heads the printed batch: a band of the page's dark blue with a
light wave across it and a thin rule below, 180 x 48 pixels, RGB. It is
written as a PNG by hand (zlib only), so it comes out the same on every
machine.

Run from anywhere: python3 scripts/draw-print-image.py [output folder]
(the folder defaults to data/print of the source tree).
"""

import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 180, 48
RULE = 3  # rows of the rule at the bottom

DARK = (0x1F, 0x4E, 0x79)
LIGHT = (0xDD, 0xE6, 0xF0)
MIDDLE = (0x2E, 0x75, 0xB6)


def colour(x, y):
    wave = 24 + 9 * math.sin(x / 18.0)
    if y >= HEIGHT - RULE:
        return DARK
    if abs(y - wave) < 4:
        return LIGHT
    return DARK if y < wave else MIDDLE


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png():
    raw = b"".join(b"\x00" + b"".join(bytes(colour(x, y)) for x in range(WIDTH)) for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "print")
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "print-image.png"), "wb") as out:
        out.write(png())


if __name__ == "__main__":
    main()
