#!/usr/bin/env python3
"""Draws the two built-in toolbar strips and writes them as PNG files.

    python3 src/ui/res/make-toolbar.py

writes src/ui/res/toolbar8.png (24-bit, for screens deeper than 8 bits), src/ui/res/toolbar4.png
(4-bit, the sixteen standard colours only) and src/app/toolbar_strip_data.cpp, which holds the
bytes of both files so that the program carries them and "Export toolbar images" can write them
unchanged. Each strip is fifteen 16 x 16 cells side by side:

  0 explorer view   1 open a file   2 open location   3 go up
  4 first   5 previous   6 next   7 last   8 exit
  9 align left   10 align center   11 align right
  12 stop edit   13 drag mode   14 select mode

The background is magenta (255, 0, 255), the colour the bars treat as transparent (the strip's
top-left pixel). Only the standard library is used.
"""

import os
import struct
import sys
import zlib

CELL = 16
CELLS = 15

# The sixteen standard colours; toolbar4.png uses exactly these, in this order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GREY, RED, LIME, YELLOW, BLUE, KEY, CYAN, WHITE = range(8, 16)


class Cell:
    """One 16 x 16 picture as palette indices, with an optional shade per pixel for the
    24-bit strip (a factor applied to the colour: 1.0 keeps it)."""

    def __init__(self):
        self.px = [[KEY] * CELL for _ in range(CELL)]
        self.shade = [[1.0] * CELL for _ in range(CELL)]

    def put(self, x, y, c, shade=1.0):
        if 0 <= x < CELL and 0 <= y < CELL:
            self.px[y][x] = c
            self.shade[y][x] = shade

    def fill(self, x0, y0, x1, y1, c, gradient=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                s = 1.0
                if gradient and y1 > y0:
                    s = 1.25 - 0.45 * (y - y0) / (y1 - y0)
                self.put(x, y, c, s)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        x0, y0, x1, y1 = (int(round(v)) for v in (x0, y0, x1, y1))
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def triangle(self, pts, c, outline=None):
        """Fills the triangle with corners pts (pixel centres), then draws its outline."""
        (ax, ay), (bx, by), (cx, cy) = pts

        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)

        area = side(ax, ay, bx, by, cx, cy)
        for y in range(CELL):
            for x in range(CELL):
                w0 = side(bx, by, cx, cy, x, y)
                w1 = side(cx, cy, ax, ay, x, y)
                w2 = side(ax, ay, bx, by, x, y)
                if (area > 0 and min(w0, w1, w2) >= 0) or (area < 0 and max(w0, w1, w2) <= 0):
                    self.put(x, y, c, 1.2 - 0.4 * y / CELL)
        if outline is not None:
            self.line(ax, ay, bx, by, outline)
            self.line(bx, by, cx, cy, outline)
            self.line(cx, cy, ax, ay, outline)

    def disc(self, cx, cy, r, c, outline=None):
        for y in range(CELL):
            for x in range(CELL):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    edge = outline is not None and d > (r - 1.2) ** 2
                    self.put(x, y, outline if edge else c, 1.25 - 0.5 * (y - cy + r) / (2 * r))


def explorer_view():
    c = Cell()
    c.fill(1, 2, 14, 13, WHITE)
    c.frame(1, 2, 14, 13, NAVY)
    c.fill(2, 3, 13, 4, BLUE, gradient=True)
    for x0, y0 in ((3, 6), (9, 6), (3, 10), (9, 10)):
        c.fill(x0, y0, x0 + 3, y0 + 2, TEAL, gradient=True)
        c.frame(x0, y0, x0 + 3, y0 + 2, GREY)
    return c


def open_file():
    c = Cell()
    c.fill(1, 4, 6, 5, OLIVE)
    c.fill(1, 5, 12, 13, OLIVE, gradient=True)
    c.frame(1, 5, 12, 13, BLACK)
    c.line(1, 4, 6, 4, BLACK)
    c.line(6, 4, 7, 5, BLACK)
    # The open lid, leaning forward.
    for y in range(8, 14):
        x0 = 3 + (13 - y) // 2
        c.line(x0, y, x0 + 10, y, YELLOW)
    c.line(5, 8, 15, 8, BLACK)
    c.line(15, 8, 12, 13, BLACK)
    c.line(1, 13, 12, 13, BLACK)
    c.line(13, 1, 13, 4, GREEN)
    c.line(11, 3, 13, 1, GREEN)
    c.line(15, 3, 13, 1, GREEN)
    return c


def open_location():
    c = Cell()
    c.disc(7.5, 7.5, 7, TEAL, outline=NAVY)
    c.triangle([(5, 3), (5, 12), (12, 7.5)], LIME, outline=GREEN)
    return c


def go_up():
    c = Cell()
    c.fill(1, 6, 12, 14, OLIVE, gradient=True)
    c.frame(1, 6, 12, 14, BLACK)
    c.fill(1, 5, 5, 5, OLIVE)
    c.line(1, 5, 5, 5, BLACK)
    c.triangle([(9, 0), (4, 5), (14, 5)], BLUE, outline=NAVY)
    c.fill(8, 5, 10, 10, BLUE, gradient=True)
    c.line(8, 5, 8, 10, NAVY)
    c.line(10, 5, 10, 10, NAVY)
    c.line(8, 10, 10, 10, NAVY)
    return c


def first():
    c = Cell()
    c.fill(2, 3, 4, 12, NAVY)
    c.triangle([(13, 2), (13, 13), (5, 7.5)], BLUE, outline=NAVY)
    return c


def previous():
    c = Cell()
    c.triangle([(12, 2), (12, 13), (3, 7.5)], BLUE, outline=NAVY)
    return c


def next_page():
    c = Cell()
    c.triangle([(3, 2), (3, 13), (12, 7.5)], BLUE, outline=NAVY)
    return c


def last():
    c = Cell()
    c.triangle([(2, 2), (2, 13), (10, 7.5)], BLUE, outline=NAVY)
    c.fill(11, 3, 13, 12, NAVY)
    return c


def exit_program():
    c = Cell()
    c.disc(7.5, 7.5, 7, RED, outline=MAROON)
    for d in range(-1, 2):
        c.line(4 + d, 4, 11 + d, 11, WHITE)
        c.line(11 + d, 4, 4 + d, 11, WHITE)
    return c


def align(where):
    c = Cell()
    c.fill(1, 1, 14, 14, WHITE)
    c.frame(1, 1, 14, 14, GREY)
    widths = (10, 6, 10, 6, 8)
    for i, w in enumerate(widths):
        y = 3 + 2 * i
        if where == 0:
            x0 = 3
        elif where == 1:
            x0 = 3 + (10 - w) // 2
        else:
            x0 = 13 - w
        c.line(x0, y, x0 + w - 1, y, NAVY)
    return c


def stop_edit():
    c = Cell()
    c.fill(2, 2, 13, 13, RED, gradient=True)
    c.frame(2, 2, 13, 13, MAROON)
    c.fill(5, 7, 10, 8, WHITE)
    return c


def drag_mode():
    c = Cell()
    c.line(7, 1, 7, 14, BLACK)
    c.line(8, 1, 8, 14, BLACK)
    c.line(1, 7, 14, 7, BLACK)
    c.line(1, 8, 14, 8, BLACK)
    c.triangle([(7.5, 0), (4, 4), (11, 4)], BLACK)
    c.triangle([(7.5, 15), (4, 11), (11, 11)], BLACK)
    c.triangle([(0, 7.5), (4, 4), (4, 11)], BLACK)
    c.triangle([(15, 7.5), (11, 4), (11, 11)], BLACK)
    return c


def select_mode():
    c = Cell()
    for x in range(1, 15):
        if x % 4 < 2:
            c.put(x, 1, BLACK)
            c.put(x, 11, BLACK)
    for y in range(1, 12):
        if y % 4 < 2:
            c.put(1, y, BLACK)
            c.put(14, y, BLACK)
    c.triangle([(8, 6), (8, 15), (14, 12)], WHITE, outline=BLACK)
    return c


CELL_MAKERS = [
    explorer_view, open_file, open_location, go_up,
    first, previous, next_page, last, exit_program,
    lambda: align(0), lambda: align(1), lambda: align(2),
    stop_edit, drag_mode, select_mode,
]


def strip_cells():
    cells = [make() for make in CELL_MAKERS]
    assert len(cells) == CELLS
    return cells


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, color_type, depth, rows, palette=None):
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b"PLTE", bytes(v for rgb in palette for v in rgb))
    raw = b"".join(b"\x00" + row for row in rows)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def deep_strip(cells):
    rows = []
    for y in range(CELL):
        row = bytearray()
        for cell in cells:
            for x in range(CELL):
                index = cell.px[y][x]
                r, g, b = PALETTE[index]
                if index != KEY:
                    s = cell.shade[y][x]
                    r, g, b = (min(255, int(v * s + (24 if s > 1.0 else 0))) for v in (r, g, b))
                    if (r, g, b) == PALETTE[KEY]:
                        b -= 1  # never the transparent colour by accident
                row += bytes((r, g, b))
        rows.append(bytes(row))
    return png(CELL * CELLS, CELL, 2, 8, rows)


def palette_strip(cells):
    rows = []
    for y in range(CELL):
        indices = [cell.px[y][x] for cell in cells for x in range(CELL)]
        row = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))
        rows.append(row)
    return png(CELL * CELLS, CELL, 3, 4, rows, PALETTE)


def byte_lines(data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("    " + " ".join("0x%02x," % b for b in data[i:i + 16]))
    return "\n".join(lines)


def data_source(deep, palette):
    return (
        "// Generated by src/ui/res/make-toolbar.py from the strips it draws; do not edit.\n"
        "// The bytes of src/ui/res/toolbar8.png and src/ui/res/toolbar4.png.\n"
        "#include \"app/toolbar_strips.h\"\n"
        "\n"
        "namespace glanc {\n"
        "namespace {\n"
        "\n"
        "const uint8_t kToolbar8[] = {\n" + byte_lines(deep) + "\n};\n"
        "\n"
        "const uint8_t kToolbar4[] = {\n" + byte_lines(palette) + "\n};\n"
        "\n"
        "}  // namespace\n"
        "\n"
        "std::span<const uint8_t> BuiltInToolbarStrip(bool deepScreen) {\n"
        "  if (deepScreen) return kToolbar8;\n"
        "  return kToolbar4;\n"
        "}\n"
        "\n"
        "}  // namespace glanc\n"
    )


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source_root = os.path.normpath(os.path.join(here, "..", ".."))
    cells = strip_cells()
    deep = deep_strip(cells)
    palette = palette_strip(cells)
    with open(os.path.join(here, "toolbar8.png"), "wb") as f:
        f.write(deep)
    with open(os.path.join(here, "toolbar4.png"), "wb") as f:
        f.write(palette)
    with open(os.path.join(source_root, "app", "toolbar_strip_data.cpp"), "w") as f:
        f.write(data_source(deep, palette))
    return 0


if __name__ == "__main__":
    sys.exit(main())
