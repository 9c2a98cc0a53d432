#!/usr/bin/env python3
"""Draws the programs' icon into data/icons/: brenviktool.svg and
brenviktool-<size>.png at 16, 32, 48, 64, 128 and 256 pixels.

The icon is a rounded tile in the blue of the window headers, a cream batch
sheet with a folded corner and four lines of text, and a gold coin with the
euro sign over its lower right corner: a batch of payments. One list of
shapes, laid out on a 256 x 256 grid, gives both the SVG and the PNGs. The
PNGs are RGBA, drawn with 8 x 8 supersampling where an edge crosses a pixel,
and written by hand (zlib only), so they come out the same on every machine.

Run from anywhere: python3 scripts/draw-app-icon.py [output folder]
(without a folder the icon goes to data/icons of the source tree).
"""

import math
import os
import struct
import sys
import zlib

GRID = 256
SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 8

TILE_TOP = (64, 120, 184)
TILE_BOTTOM = (16, 48, 104)
SHEET = (255, 251, 240)
FOLD = (200, 214, 232)
TEXT = (64, 120, 184)
RIM = (168, 112, 16)
FACE = (240, 188, 56)


def hexcolour(rgb):
    return "#%02x%02x%02x" % rgb


class RoundedRect:
    def __init__(self, x0, y0, x1, y1, radius):
        self.box = (x0, y0, x1, y1)
        self.radius = radius

    def distance(self, x, y):
        x0, y0, x1, y1 = self.box
        r = self.radius
        qx = abs(x - (x0 + x1) / 2) - (x1 - x0) / 2 + r
        qy = abs(y - (y0 + y1) / 2) - (y1 - y0) / 2 + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    def bounds(self):
        return self.box

    def svg(self, paint):
        x0, y0, x1, y1 = self.box
        return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (
            x0, y0, x1 - x0, y1 - y0, self.radius, paint)


class Circle:
    def __init__(self, cx, cy, radius):
        self.centre = (cx, cy)
        self.radius = radius

    def distance(self, x, y):
        return math.hypot(x - self.centre[0], y - self.centre[1]) - self.radius

    def bounds(self):
        cx, cy = self.centre
        r = self.radius
        return (cx - r, cy - r, cx + r, cy + r)

    def svg(self, paint):
        return '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (self.centre + (self.radius, paint))


def half_planes(points):
    """The outward half-planes (nx, ny, offset) of a convex polygon."""
    area = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    sign = 1.0 if area > 0 else -1.0
    planes = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        nx, ny = sign * (by - ay) / length, -sign * (bx - ax) / length
        planes.append((nx, ny, nx * ax + ny * ay))
    return planes


def convex_distance(planes, x, y):
    # Exact inside; outside a lower bound of the distance, which is all the
    # edge test needs.
    return max(nx * x + ny * y - offset for nx, ny, offset in planes)


class Polygon:
    """A convex polygon."""

    def __init__(self, points):
        self.points = list(points)
        self.planes = half_planes(self.points)

    def distance(self, x, y):
        return convex_distance(self.planes, x, y)

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return (min(xs), min(ys), max(xs), max(ys))

    def svg(self, paint):
        points = " ".join("%g,%g" % p for p in self.points)
        return '<polygon points="%s" fill="%s"/>' % (points, paint)


class Arc:
    """A ring of the given width, open on the right by a gap of the given
    angle: what an SVG arc stroke with butt ends covers."""

    def __init__(self, cx, cy, radius, width, gap_degrees):
        self.centre = (cx, cy)
        self.radius = radius
        self.width = width
        half = math.radians(gap_degrees / 2)
        self.ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (-half, half)]
        far = 4 * (radius + width)
        # The gap is the wedge between the rays through both ends.
        self.gap = half_planes([(cx, cy), (cx + far * math.cos(-half), cy + far * math.sin(-half)),
                                (cx + far * math.cos(half), cy + far * math.sin(half))])

    def distance(self, x, y):
        ring = abs(math.hypot(x - self.centre[0], y - self.centre[1]) - self.radius) - self.width / 2
        return max(ring, -convex_distance(self.gap, x, y))

    def bounds(self):
        cx, cy = self.centre
        r = self.radius + self.width / 2
        return (cx - r, cy - r, cx + r, cy + r)

    def svg(self, paint):
        (x0, y0), (x1, y1) = self.ends
        return ('<path d="M %.4f %.4f A %g %g 0 1 0 %.4f %.4f" fill="none" stroke="%s" stroke-width="%g"/>'
                % (x0, y0, self.radius, self.radius, x1, y1, paint, self.width))


class Gradient:
    """A vertical gradient between two rows of the grid."""

    def __init__(self, top, bottom, y0, y1):
        self.top, self.bottom, self.y0, self.y1 = top, bottom, y0, y1

    def at(self, y):
        t = min(1.0, max(0.0, (y - self.y0) / (self.y1 - self.y0)))
        return tuple(a + (b - a) * t for a, b in zip(self.top, self.bottom))


# Back to front: (shape, colour or gradient).
SHAPES = [
    (RoundedRect(8, 8, 248, 248, 44), Gradient(TILE_TOP, TILE_BOTTOM, 8, 248)),
    (Polygon([(52, 30), (150, 30), (190, 70), (190, 214), (52, 214)]), SHEET),
    (Polygon([(150, 30), (150, 70), (190, 70)]), FOLD),
    (RoundedRect(74, 62, 136, 76, 7), TEXT),
    (RoundedRect(74, 94, 168, 108, 7), TEXT),
    (RoundedRect(74, 126, 168, 140, 7), TEXT),
    (RoundedRect(74, 158, 112, 172, 7), TEXT),
    (Circle(178, 178, 60), RIM),
    (Circle(178, 178, 50), FACE),
    (Arc(182, 178, 27, 10, 90), RIM),
    (RoundedRect(144, 164, 182, 173, 0), RIM),
    (RoundedRect(144, 183, 182, 192, 0), RIM),
]


def coverage(shape, px, py, scale):
    """How much of pixel (px, py) the shape covers (0..1)."""
    cx, cy = (px + 0.5) / scale, (py + 0.5) / scale
    d = shape.distance(cx, cy)
    reach = 0.7072 / scale
    if d >= reach:
        return 0.0
    if d <= -reach:
        return 1.0
    hits = 0
    for sy in range(SAMPLES):
        y = (py + (sy + 0.5) / SAMPLES) / scale
        for sx in range(SAMPLES):
            if shape.distance((px + (sx + 0.5) / SAMPLES) / scale, y) < 0:
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def draw(size):
    """Premultiplied RGBA rows of floats, one shape painted over the other."""
    scale = size / GRID
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    for shape, paint in SHAPES:
        x0, y0, x1, y1 = shape.bounds()
        for py in range(max(0, int(y0 * scale) - 1), min(size, int(math.ceil(y1 * scale)) + 1)):
            rgb = paint.at((py + 0.5) / scale) if isinstance(paint, Gradient) else paint
            for px in range(max(0, int(x0 * scale) - 1), min(size, int(math.ceil(x1 * scale)) + 1)):
                a = coverage(shape, px, py, scale)
                if a == 0.0:
                    continue
                pixel = pixels[py * size + px]
                for i in range(3):
                    pixel[i] = rgb[i] / 255.0 * a + pixel[i] * (1 - a)
                pixel[3] = a + pixel[3] * (1 - a)
    return pixels


def to_bytes(pixels, size):
    rows = []
    for y in range(size):
        row = bytearray([0])  # filter type: none
        for r, g, b, a in pixels[y * size:(y + 1) * size]:
            if a <= 0.0:
                row.extend((0, 0, 0, 0))
                continue
            row.extend(int(round(min(1.0, c / a) * 255)) for c in (r, g, b))
            row.append(int(round(a * 255)))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(size):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    raw = to_bytes(draw(size), size)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (GRID, GRID, GRID, GRID),
             "<defs>"]
    gradients = 0
    body = []
    for shape, paint in SHAPES:
        if isinstance(paint, Gradient):
            gradients += 1
            name = "gradient%d" % gradients
            lines.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%g" x2="0" y2="%g">'
                         % (name, paint.y0, paint.y1))
            lines.append('<stop offset="0" stop-color="%s"/>' % hexcolour(paint.top))
            lines.append('<stop offset="1" stop-color="%s"/>' % hexcolour(paint.bottom))
            lines.append("</linearGradient>")
            body.append(shape.svg("url(#%s)" % name))
        else:
            body.append(shape.svg(hexcolour(paint)))
    lines.append("</defs>")
    lines.extend(body)
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "brenviktool.svg"), "w", encoding="utf-8", newline="\n") as out:
        out.write(svg())
    for size in SIZES:
        with open(os.path.join(folder, "brenviktool-%d.png" % size), "wb") as out:
            out.write(png(size))


if __name__ == "__main__":
    main()
