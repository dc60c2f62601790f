#!/usr/bin/env python3
"""Draws the application icon: a rounded tile with a gradient sea and a wave.

Writes tideglass.ico (one 48x48 RGBA image stored as PNG) next to this script.
The .ico is committed; run this again only to change the drawing.
"""
import math
import os
import struct
import zlib

SIZE = 48
SAMPLES = 4  # per axis, for anti-aliased edges
CORNER_RADIUS = 11.0


def inside_rounded_square(x, y):
    r = CORNER_RADIUS
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def wave_height(x, base, amplitude, phase):
    return base + amplitude * math.sin(x / SIZE * 2 * math.pi * 1.2 + phase)


def colour_at(x, y):
    """The colour of one sample point, or None outside the tile."""
    if not inside_rounded_square(x, y):
        return None
    t = y / SIZE
    sky = (int(18 + 30 * t), int(40 + 70 * t), int(82 + 90 * t))  # night blue to deep teal
    if y > wave_height(x, 30.0, 3.5, 0.4):
        sky = (24, 150, 170)
    if y > wave_height(x, 36.0, 3.0, 1.9):
        sky = (12, 96, 128)
    # a pale crest just above the first wave
    crest = wave_height(x, 30.0, 3.5, 0.4)
    if crest - 2.2 < y <= crest:
        sky = (214, 244, 246)
    # the moon
    if (x - 32) ** 2 + (y - 15) ** 2 <= 36:
        sky = (244, 236, 200)
    return sky


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter type: none
        for px in range(SIZE):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += c[i]
            if covered:
                row += bytes(round(v / covered) for v in total)
                row.append(round(255 * covered / SAMPLES ** 2))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def ico(image):
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "tideglass.ico"), "wb") as out:
        out.write(ico(png(render())))
