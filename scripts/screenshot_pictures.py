#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pictures for scripts/screenshots.sh, with the standard library only (screen dumps are read by
tests/program/pixels.py, which the whole-program tests use too).

  scene OUT.bmp W H                   a landscape to open in the program: sky, sun, hills, a lake
  png OUT.png XWD X Y W H [POPUP.xwd PX PY]...
                                      the rectangle of the screen dump XWD as a PNG file, with the
                                      dumps of pop-up windows laid over it at their screen places
                                      (a dump of the whole screen shows pop-up menus black)
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
import pixels  # noqa: E402


def scene(path, width, height):
    rows = []
    sun_x, sun_y, sun_r = width * 0.72, height * 0.30, height * 0.11
    for y in range(height):
        row = bytearray(3 * width)
        t = y / height
        for x in range(width):
            hill1 = height * (0.58 + 0.06 * math.sin(x / width * 5.0 + 0.6))
            hill2 = height * (0.68 + 0.05 * math.sin(x / width * 9.0 + 2.0))
            if y > height * 0.82:  # the lake, the sky in it darker
                d = (y - height * 0.82) / (height * 0.18)
                r, g, b = 40 + 30 * d, 90 + 40 * d, 150 + 30 * d
                if int(y / 3) % 3 == 0 and (x // 17 + y // 3) % 5 == 0:
                    r, g, b = r + 40, g + 40, b + 40  # ripples
            elif y > hill2:
                r, g, b = 60 - 20 * t, 130 - 30 * t, 60 - 10 * t
            elif y > hill1:
                r, g, b = 90, 150, 80
            elif math.hypot(x - sun_x, y - sun_y) < sun_r:
                r, g, b = 255, 220, 120
            else:  # the sky, lighter and warmer towards the hills
                r, g, b = 110 + 120 * t, 160 + 70 * t, 230 - 10 * t
            row[3 * x : 3 * x + 3] = bytes((int(b), int(g), int(r)))
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(pixels.bmp_bytes(width, height, rows))


def png_bytes(picture):
    raw = b"".join(b"\0" + bytes(_rgb(row)) for row in picture.rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def _rgb(bgr_row):
    out = bytearray(len(bgr_row))
    out[0::3], out[1::3], out[2::3] = bgr_row[2::3], bgr_row[1::3], bgr_row[0::3]
    return out


def png(out, dump, x, y, width, height, popups):
    screen = pixels.read_xwd(dump)
    rows = [bytearray(row) for row in screen.rows]
    for path, px, py in popups:
        popup = pixels.read_xwd(path)
        for j, row in enumerate(popup.rows):
            if 0 <= py + j < screen.height:
                left, right = max(px, 0), min(px + popup.width, screen.width)
                rows[py + j][3 * left : 3 * right] = row[3 * (left - px) : 3 * (right - px)]
    picture = pixels.crop(pixels.Picture(screen.width, screen.height, [bytes(r) for r in rows]),
                          x, y, width, height)
    with open(out, "wb") as f:
        f.write(png_bytes(picture))


def main(args):
    if args[:1] == ["scene"] and len(args) == 4:
        scene(args[1], int(args[2]), int(args[3]))
    elif args[:1] == ["png"] and len(args) >= 7 and (len(args) - 7) % 3 == 0:
        popups = [(args[i], int(args[i + 1]), int(args[i + 2])) for i in range(7, len(args), 3)]
        png(args[1], args[2], *map(int, args[3:7]), popups)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
