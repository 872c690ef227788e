#!/usr/bin/env python3
"""Draws VelMoro's logo for chess interfaces: a 100x50 RGB PNG (XBoard shows
engine logos at twice as wide as high) with a king on the left, the name on
the right and a strip of board squares under it.

    tools/draw_logo.py [OUT]        writes the PNG (default: the logo file
                                    the repository installs)
    tools/draw_logo.py --check FILE exits 1 unless FILE holds the pixels
                                    this script draws

Python's standard library only: the shapes are sampled 4x4 times per pixel
and averaged, the PNG is written with zlib. The output is the same on every
run, so the committed file can be compared with a fresh drawing.
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 100, 50
SAMPLES = 4  # per pixel and axis

DEFAULT_OUT = Path(__file__).resolve().parent.parent / "plugins" / "logos" / "velmoro.png"

NAVY_TOP = (27, 42, 73)
NAVY_BOTTOM = (12, 21, 40)
IVORY = (242, 234, 211)
GOLD = (232, 182, 76)
TEAL = (58, 110, 120)

# Glyphs of the letters of the name, seven rows high, '#' for ink; each
# glyph as wide as its rows.
GLYPHS = {
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    "l": ["#", "#", "#", "#", "#", "#", "#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
}


class Canvas:
    """An RGB picture drawn at SAMPLES x SAMPLES points per pixel."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.w, self.h = width * SAMPLES, height * SAMPLES
        self.points = [None] * (self.w * self.h)
        for y in range(self.h):
            t = y / (self.h - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(NAVY_TOP, NAVY_BOTTOM))
            self.points[y * self.w:(y + 1) * self.w] = [colour] * self.w

    def fill(self, inside, box, colour):
        """Paints every sample point (in pixel units) in box = (x0, y0, x1, y1)
        for which inside(x, y) holds."""
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * SAMPLES)), min(self.h, int(y1 * SAMPLES) + 1)):
            y = (sy + 0.5) / SAMPLES
            row = sy * self.w
            for sx in range(max(0, int(x0 * SAMPLES)), min(self.w, int(x1 * SAMPLES) + 1)):
                if inside((sx + 0.5) / SAMPLES, y):
                    self.points[row + sx] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, (x0, y0, x1, y1), colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r,
                  (cx - r, cy - r, cx + r, cy + r), colour)

    def polygon(self, corners, colour):
        xs = [p[0] for p in corners]
        ys = [p[1] for p in corners]

        def inside(x, y):
            # Even-odd rule: count the edges a ray to the right crosses.
            crossings = False
            for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    crossings = not crossings
            return crossings

        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), colour)

    def text(self, left, top, scale, word, colour):
        """Writes word in GLYPHS, a cell scale pixels wide, one empty column
        between letters."""
        for letter in word:
            for row, line in enumerate(GLYPHS[letter]):
                for column, mark in enumerate(line):
                    if mark == "#":
                        x = left + column * scale
                        y = top + row * scale
                        self.rect(x, y, x + scale, y + scale, colour)
            left += (len(GLYPHS[letter][0]) + 1) * scale

    def pixels(self):
        """The picture as rows of RGB bytes, each pixel the mean of its samples."""
        rows = []
        n = SAMPLES * SAMPLES
        for py in range(self.height):
            row = bytearray()
            for px in range(self.width):
                total = [0, 0, 0]
                for sy in range(py * SAMPLES, (py + 1) * SAMPLES):
                    base = sy * self.w + px * SAMPLES
                    for colour in self.points[base:base + SAMPLES]:
                        total[0] += colour[0]
                        total[1] += colour[1]
                        total[2] += colour[2]
                row += bytes((c + n // 2) // n for c in total)
            rows.append(bytes(row))
        return rows


def draw():
    c = Canvas(WIDTH, HEIGHT)
    # The king: base, body, collar, crown and cross.
    c.polygon([(4.1, 46), (27.9, 46), (27, 42.5), (5, 42.5)], IVORY)
    c.polygon([(7.5, 41.5), (24.5, 41.5), (21.1, 24), (10.9, 24)], IVORY)
    c.rect(8.8, 20, 23.2, 23, IVORY)
    c.polygon([(9.6, 19), (22.4, 19), (24.5, 11), (19.4, 14), (16, 9.5), (12.6, 14), (7.5, 11)], IVORY)
    c.rect(14.75, 1.5, 17.25, 9.5, IVORY)
    c.rect(12.6, 3.75, 19.4, 6.25, IVORY)
    # The name, and eight board squares under it.
    c.text(31, 11, 2, "VelMoro", GOLD)
    for i in range(8):
        c.rect(32 + i * 8, 31, 32 + (i + 1) * 8, 37, IVORY if i % 2 == 0 else TEAL)
    return c.pixels()


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png(path):
    """(width, height, rows) of an 8-bit RGB PNG without interlacing."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None or header[2:] != (8, 2, 0, 0, 0):
        raise ValueError("not an 8-bit RGB PNG without interlacing")
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main(argv):
    if len(argv) == 2 and argv[0] == "--check":
        try:
            width, height, rows = read_png(argv[1])
        except (OSError, ValueError, zlib.error) as error:
            print(f"{argv[1]}: {error}", file=sys.stderr)
            return 1
        if (width, height) != (WIDTH, HEIGHT) or rows != draw():
            print(f"{argv[1]}: not the picture {sys.argv[0]} draws; run it to redraw the file",
                  file=sys.stderr)
            return 1
        return 0
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    out = Path(argv[0]) if argv else DEFAULT_OUT
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png_bytes(draw()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
