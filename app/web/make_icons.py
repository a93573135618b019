#!/usr/bin/env python3
"""Draws the page's icons: a stack of wood, stone and iron blocks under a red
roof on the village's green, as PNGs of 192 and 512 pixels into the folder given.
The picture keeps inside the middle 80%, so that masked (round) icons show it whole."""
import struct
import sys
import zlib
from pathlib import Path

GREEN = (63, 125, 58)
GRASS = (86, 156, 74)
WOOD = (166, 108, 57)
STONE = (150, 150, 145)
IRON = (96, 112, 130)
ROOF = (196, 64, 52)
EDGE = (40, 36, 30)


def colour_at(x, y):
    """The colour at (x, y) in a unit square, y running down."""
    # Three blocks stacked, each a little narrower than the one under it.
    blocks = [(0.62, 0.76, 0.26, WOOD), (0.48, 0.62, 0.22, STONE), (0.34, 0.48, 0.18, IRON)]
    for top, bottom, half, colour in blocks:
        if top <= y <= bottom and abs(x - 0.5) <= half:
            on_edge = y - top < 0.018 or bottom - y < 0.018 or half - abs(x - 0.5) < 0.018
            return EDGE if on_edge else colour
    # The ground under them: a lighter flat disc low in the picture.
    if (x - 0.5) ** 2 / 0.16 + (y - 0.78) ** 2 / 0.012 <= 1:
        return GRASS
    # The roof: a triangle over the top block.
    if 0.16 <= y <= 0.34 and abs(x - 0.5) <= (y - 0.16) / 0.18 * 0.24:
        return ROOF
    return GREEN


def png(size):
    samples = 3  # per side and pixel, averaged, for smooth edges
    rows = bytearray()
    for py in range(size):
        rows.append(0)
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    for i in range(3):
                        total[i] += c[i]
            rows += bytes(t // (samples * samples) for t in total)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(
        b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTPUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
