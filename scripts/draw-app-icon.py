#!/usr/bin/env python3
"""Draws the application icon: desktop/icons/hicolor/scalable/apps/de.wendrix.Wendrix.svg and
the same picture as PNGs of the usual sizes beside it (hicolor/<n>x<n>/apps/).

Run from anywhere:  python3 scripts/draw-app-icon.py
It needs nothing beyond Python 3: the picture is a handful of shapes, written once as SVG and
rasterised here with 4 x 4 samples a pixel. Change SHAPES, run it, look, commit all files.

The picture: a green tile, a sheet of field notes on it, and an orange mark with a tick for
a found cache.
"""

import math
import os
import struct
import zlib

NAME = "de.wendrix.Wendrix"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = 4

# Coordinates in a square of 1 x 1. Each shape: (kind, colour, parameters).
SHAPES = [
    ("roundrect", (0x2E, 0x7D, 0x32), (0.04, 0.04, 0.96, 0.96, 0.18)),  # tile
    ("roundrect", (0xFA, 0xFA, 0xF5), (0.20, 0.14, 0.68, 0.82, 0.05)),  # sheet
    ("segment", (0x5C, 0x7C, 0xA8), (0.29, 0.32, 0.59, 0.32, 0.035)),  # lines of notes
    ("segment", (0x5C, 0x7C, 0xA8), (0.29, 0.45, 0.59, 0.45, 0.035)),
    ("segment", (0x5C, 0x7C, 0xA8), (0.29, 0.58, 0.48, 0.58, 0.035)),
    ("circle", (0xF5, 0x8A, 0x07), (0.69, 0.70, 0.22)),  # mark
    ("segment", (0xFF, 0xFF, 0xFF), (0.59, 0.70, 0.66, 0.78, 0.04)),  # tick
    ("segment", (0xFF, 0xFF, 0xFF), (0.66, 0.78, 0.80, 0.61, 0.04)),
]


def inside(kind, p, x, y):
    if kind == "roundrect":
        x0, y0, x1, y1, r = p
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = p
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "segment":
        # A stroke with round ends: every point within half its width of the line.
        ax, ay, bx, by, half = p
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half
    raise ValueError(kind)


def render(size):
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter type: none
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    colour = None
                    for kind, c, p in SHAPES:
                        if inside(kind, p, x, y):
                            colour = c
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits, RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def svg():
    def hexc(c):
        return "#%02x%02x%02x" % c
    s = 256
    parts = []
    for kind, c, p in SHAPES:
        if kind == "roundrect":
            x0, y0, x1, y1, r = p
            parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                         % (x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s, r * s, hexc(c)))
        elif kind == "circle":
            cx, cy, r = p
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx * s, cy * s, r * s, hexc(c)))
        else:
            ax, ay, bx, by, half = p
            parts.append('<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" '
                         'stroke-linecap="round"/>'
                         % (ax * s, ay * s, bx * s, by * s, hexc(c), 2 * half * s))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n  '
            % (s, s, s, s) + "\n  ".join(parts) + "\n</svg>\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop", "icons", "hicolor")
    folder = os.path.join(root, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, NAME + ".svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(root, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, NAME + ".png"), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
