#!/usr/bin/env python3
"""Makes the program's icon: data/icons/glancerly.svg and the hicolor PNG sizes beside it
(glancerly-16.png ... glancerly-256.png), from one description of the shapes: a rounded
blue tile holding a picture (sky, sun, two hills) behind a magnifying lens. The PNGs are
drawn here with 4x4 supersampling, so no SVG renderer is needed.
    scripts/make-icons.py [OUTPUT_FOLDER]"""
import math
import os
import struct
import sys
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

# Shapes on a 256 x 256 canvas, painted in order: (kind, geometry, RGBA).
TILE = (16, 16, 240, 240, 40)  # x0, y0, x1, y1, corner radius
SHAPES = [
    ("rrect", TILE, (38, 84, 160, 255)),
    ("rrect", (40, 52, 216, 196, 14), (236, 244, 252, 255)),    # the picture's paper
    ("rrect", (52, 64, 204, 184, 6), (122, 186, 240, 255)),     # sky
    ("circle", (164, 96, 16), (255, 214, 80, 255)),             # sun
    ("poly", [(52, 184), (52, 150), (100, 110), (150, 160), (150, 184)], (70, 150, 90, 255)),
    ("poly", [(110, 184), (160, 128), (204, 168), (204, 184)], (46, 120, 72, 255)),
    ("ring", (150, 150, 46, 14), (255, 255, 255, 255)),          # the lens
    ("line", (184, 184, 226, 226, 16), (255, 255, 255, 255)),    # its handle
]


def inside(kind, g, x, y):
    if kind == "rrect":
        x0, y0, x1, y1, r = g
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        cx, cy, r = g
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "ring":
        cx, cy, r, w = g
        d = math.hypot(x - cx, y - cy)
        return r - w / 2 <= d <= r + w / 2
    if kind == "line":
        x0, y0, x1, y1, w = g
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
    if kind == "poly":
        n, c = len(g), False
        for i in range(n):
            (ax, ay), (bx, by) = g[i], g[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return c
    raise ValueError(kind)


def render(size):
    ss = 4
    scale = 256.0 / (size * ss)
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    x = (px * ss + sx + 0.5) * scale
                    y = (py * ss + sy + 0.5) * scale
                    col = (0, 0, 0, 0)
                    for kind, g, rgba in SHAPES:
                        if inside(kind, g, x, y):
                            col = rgba
                    a = col[3] / 255.0
                    for k in range(3):
                        acc[k] += col[k] * a
                    acc[3] += a
            n = ss * ss
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(int(round(acc[k] / acc[3])) for k in range(3))
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha * 255)))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    def colour(rgba):
        return "#%02x%02x%02x" % rgba[:3]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, g, rgba in SHAPES:
        c = colour(rgba)
        if kind == "rrect":
            x0, y0, x1, y1, r = g
            out.append(f'  <rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" rx="{r}" fill="{c}"/>')
        elif kind == "circle":
            out.append(f'  <circle cx="{g[0]}" cy="{g[1]}" r="{g[2]}" fill="{c}"/>')
        elif kind == "ring":
            out.append(f'  <circle cx="{g[0]}" cy="{g[1]}" r="{g[2]}" fill="none" stroke="{c}" stroke-width="{g[3]}"/>')
        elif kind == "line":
            x0, y0, x1, y1, w = g
            out.append(f'  <line x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}" stroke="{c}" stroke-width="{w}" stroke-linecap="round"/>')
        elif kind == "poly":
            pts = " ".join(f"{x},{y}" for x, y in g)
            out.append(f'  <polygon points="{pts}" fill="{c}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "glancerly.svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        with open(os.path.join(folder, f"glancerly-{size}.png"), "wb") as f:
            f.write(render(size))


if __name__ == "__main__":
    main()
