#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a PNG that looks like a desktop to a compressor: a gradient background, windows of dark
text-like strokes on light ground, a title bar each, and one noisy photograph-like area. The same
seed gives the same picture, so runs compare.

    desktop_picture.py OUT.png WIDTH HEIGHT
"""
import random
import struct
import sys
import zlib


def desktop_rows(width, height, seed=7):
    rnd = random.Random(seed)
    # Background: a vertical gradient, each row one colour.
    rows = [bytearray(bytes((20 + 60 * y // height, 40 + 80 * y // height, 90 + 120 * y // height)) * width)
            for y in range(height)]
    # Windows: light ground, a title bar, lines of "words" as dark runs of pixels.
    for _ in range(6):
        w, h = rnd.randint(width // 5, width // 2), rnd.randint(height // 5, height // 2)
        x0, y0 = rnd.randint(0, width - w), rnd.randint(0, height - h)
        for y in range(y0, y0 + h):
            ground = (60, 60, 70) if y < y0 + 28 else (250, 250, 248)
            rows[y][3 * x0:3 * (x0 + w)] = bytes(ground) * w
        for line in range(y0 + 40, y0 + h - 16, 18):
            x = x0 + 10
            while x < x0 + w - 60:
                word = rnd.randint(12, 60)
                for y in range(line, line + 10):
                    for gx in range(x, x + word, 2):
                        if rnd.random() < 0.6:
                            rows[y][3 * gx:3 * gx + 6] = b"\x20\x20\x20\x30\x30\x30"
                x += word + 8
    # A photograph: smooth colour with grain.
    pw, ph = width // 4, height // 4
    px, py = width - pw - 20, height - ph - 40
    for y in range(ph):
        row = bytearray()
        for x in range(pw):
            g = rnd.randint(-12, 12)
            row += bytes((max(0, min(255, 40 + 150 * x // pw + g)), max(0, min(255, 90 + 100 * y // ph + g)),
                          max(0, min(255, 160 - 80 * x // pw + g))))
        rows[py + y][3 * px:3 * (px + pw)] = row
    return rows


def write_png(out, width, height, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                chunk(b"IEND", b""))


if __name__ == "__main__":
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    write_png(out, width, height, desktop_rows(width, height))
