"""Pixel tools for the whole-program tests: fixture pictures, and comparisons of saved BMP files
with screen dumps of `xwd` (X11) or `grim -t ppm` (Wayland). Standard library only, so that Debian's /usr/bin/python3 runs it.

  make-bmp OUT W H SEED          a 24-bit BMP with a pattern that differs in every channel
  make-png OUT W H SEED          the same pattern as an 8-bit RGB PNG (a Wayland background)
  screen-part PICTURE XWD X Y W H [AX AY AW AH]
                                 the picture (BMP or 8-bit RGB PNG) is W x H and its pixels equal the dump's rectangle at (X, Y);
                                 with an area (screen coordinates), only that part is compared
  same-screen-part A B X Y W H   two dumps agree on that rectangle
  dimmed-screen-part A B X Y W H dump A shows B's rectangle at half brightness (half black over it)
  png-of-xwd XWD OUT             the dump XWD as an 8-bit RGB PNG, to look at
  same-pixels A B                two BMP (or 8-bit RGB PNG, or PPM) files hold the same picture
  ppm-of PIC OUT                 the picture file PIC as a binary PPM
  picture-part BMP PIC X Y W H   BMP equals the rectangle at (X, Y) of the picture file PIC
  inverse-of A B                 B is A with every channel c turned into 255 - c
  unchanged-outside A B X Y W H  B is A outside the rectangle at (X, Y)
  color-near PIC X Y R G B TOL   the pixel at (X, Y) is (R, G, B), each channel within TOL
  has-color PIC X Y W H R G B TOL
                                 some pixel of the rectangle is (R, G, B) within TOL
  all-color PIC X Y W H R G B    every pixel of the rectangle is (R, G, B)
  none-original A B X Y W H      no pixel of B's rectangle equals A's pixel there
  damage-jpeg IN OUT             IN with its frame header claiming 12-bit samples
  make-quarters OUT W H          a 24-bit BMP of four flat quarters: red, green / blue, dark grey
  printed-quarters PNG W H       the page PNG shows make-quarters' picture W x H (within a dot or
                                 two), centred, in its colours; prints where and the page's
                                 size ("x y w h page-w page-h")

Each check prints what differs and exits with 1 when it fails; pixels are compared as blue,
green and red bytes, rows from the top.
"""
import math
import struct
import sys
import zlib


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows  # rows: bytes, BGR, top first

    def pixel(self, x, y):
        b, g, r = self.rows[y][3 * x : 3 * x + 3]
        return (r, g, b)


def bmp_bytes(width, height, rows):
    stride = (3 * width + 3) & ~3
    pixels = b"".join(rows[height - 1 - i].ljust(stride, b"\0") for i in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM" or len(data) < 54:
        sys.exit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    _, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 24 or compression != 0:
        sys.exit(f"{path}: {bits} bits per pixel, compression {compression}; expected 24, 0")
    stride = (3 * width + 3) & ~3
    top_down = height < 0
    height = abs(height)
    if len(data) < offset + stride * height:
        sys.exit(f"{path}: file too short for {width} x {height}")
    stored = [data[offset + i * stride : offset + i * stride + 3 * width] for i in range(height)]
    return Picture(width, height, stored if top_down else stored[::-1])


def read_png(path):
    """An 8-bit RGB PNG without interlacing, as the program writes them."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat, header = 8, b"", None
    while at + 12 <= len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack_from(">I", data, at + 8 + length)[0]:
            sys.exit(f"{path}: CRC error in {kind}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        sys.exit(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}; expected 8, 2, 0")
    raw, stride, rows, prior = zlib.decompress(idat), 3 * width, [], bytes(3 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prior[i], prior[i - 3] if i >= 3 else 0
            p = a + b - c
            paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
        prior = bytes(line)
        bgr = bytearray(stride)
        bgr[0::3], bgr[1::3], bgr[2::3] = line[2::3], line[1::3], line[0::3]
        rows.append(bytes(bgr))
    return Picture(width, height, rows)


def read_ppm(path):
    """A binary 8-bit PPM (P6), as `grim -t ppm` writes the screen."""
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM file")
    width, height = int(fields[1]), int(fields[2])
    rows = []
    for y in range(height):
        line = data[at + 3 * width * y : at + 3 * width * (y + 1)]
        bgr = bytearray(3 * width)
        bgr[0::3], bgr[1::3], bgr[2::3] = line[2::3], line[1::3], line[0::3]
        rows.append(bytes(bgr))
    return Picture(width, height, rows)


def read_picture(path):
    lower = path.lower()
    if lower.endswith(".png"):
        return read_png(path)
    return read_ppm(path) if lower.endswith(".ppm") else read_bmp(path)


def read_xwd(path):
    data = open(path, "rb").read()
    h = struct.unpack_from(">25I", data, 0)
    header_size, width, height, byte_order = h[0], h[4], h[5], h[7]
    bits, stride, masks, ncolors = h[11], h[12], h[14:17], h[19]
    # Pixels 0x00RRGGBB in 4 bytes, or packed in 3 (Xvfb's 24-bit pixmap format).
    size = bits // 8
    if bits not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
        sys.exit(f"{path}: {bits} bits per pixel, masks {masks}; expected x8r8g8b8")
    start = header_size + 12 * ncolors
    # In memory: B G R (x) for LSBFirst, (x) R G B for MSBFirst.
    b, g, r = (0, 1, 2) if byte_order == 0 else (size - 1, size - 2, size - 3)
    rows = []
    for y in range(height):
        src = data[start + y * stride : start + y * stride + size * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = src[b::size], src[g::size], src[r::size]
        rows.append(bytes(row))
    return Picture(width, height, rows)


def crop(picture, x, y, width, height):
    if x < 0 or y < 0 or x + width > picture.width or y + height > picture.height:
        sys.exit(f"rectangle {width} x {height} at ({x}, {y}) leaves the "
                 f"{picture.width} x {picture.height} screen")
    return Picture(width, height, [row[3 * x : 3 * (x + width)] for row in picture.rows[y : y + height]])


def report_difference(expected, actual, what, offset=(0, 0)):
    """Exits with a message naming the first differing pixel and the count of differing pixels."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        sys.exit(f"{what}: size {actual.width} x {actual.height}, expected "
                 f"{expected.width} x {expected.height}")
    first, count = None, 0
    for y in range(expected.height):
        if expected.rows[y] == actual.rows[y]:
            continue
        for x in range(expected.width):
            if expected.pixel(x, y) != actual.pixel(x, y):
                count += 1
                if first is None:
                    first = (x, y)
    if first is not None:
        x, y = first
        sys.exit(f"{what}: {count} pixels differ; first at ({x + offset[0]}, {y + offset[1]}): "
                 f"RGB {actual.pixel(x, y)}, expected {expected.pixel(x, y)}")


def pattern_rows(width, height, seed):
    """BGR rows top first: a pattern that differs in every channel."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes(((3 * x + 5 * y + seed) % 256, (x * y + 7 * seed) % 256, (11 * x + y * y) % 256))
        rows.append(bytes(row))
    return rows


def make_bmp(out, width, height, seed):
    open(out, "wb").write(bmp_bytes(width, height, pattern_rows(width, height, seed)))


def make_png(out, width, height, seed):
    write_png(out, Picture(width, height, pattern_rows(width, height, seed)))


def write_png(out, picture):
    width, height = picture.width, picture.height
    raw = bytearray()
    for row in picture.rows:
        rgb = bytearray(len(row))
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        raw += b"\0" + rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw)))
    open(out, "wb").write(png + chunk(b"IEND", b""))


QUARTERS = ((0xD0, 0x20, 0x20), (0x20, 0xA0, 0x40), (0x20, 0x40, 0xD0), (0x30, 0x30, 0x30))


def quarters_rows(width, height):
    """BGR rows top first: four flat quarters, so that a turned or mirrored print shows."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = QUARTERS[(y >= height // 2) * 2 + (x >= width // 2)]
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return rows


def printed_quarters(path, width, height):
    page = read_picture(path)
    light = bytes(range(240, 256))
    ink = [y for y, row in enumerate(page.rows) if row.translate(None, light)]
    if not ink:
        sys.exit(f"{path}: the page is blank")
    top, bottom, left, right = ink[0], ink[-1], page.width, -1
    for y in ink:
        row = page.rows[y]
        dark = [i for i, c in enumerate(row) if c < 240]
        left, right = min(left, dark[0] // 3), max(right, dark[-1] // 3)
    w, h = right - left + 1, bottom - top + 1
    where = f"{path}: the picture shows {w} x {h} at ({left}, {top}) on a {page.width} x {page.height} page"
    if abs(w - width) > 2 or abs(h - height) > 2:
        sys.exit(f"{where}, expected {width} x {height}")
    if abs(2 * left + w - page.width) > 4 or abs(2 * top + h - page.height) > 4:
        sys.exit(f"{where}: not centred")
    for i, colour in enumerate(QUARTERS):
        x, y = left + w // 4 + (i % 2) * w // 2, top + h // 4 + (i // 2) * h // 2
        if any(abs(a - b) > 24 for a, b in zip(page.pixel(x, y), colour)):
            sys.exit(f"{where}: quarter {i} shows RGB {page.pixel(x, y)}, expected {colour}")
    print(left, top, w, h, page.width, page.height)


def damage_jpeg(src, out):
    data = bytearray(open(src, "rb").read())
    sof = data.find(b"\xff\xc0")
    if data[:2] != b"\xff\xd8" or sof < 0:
        sys.exit(f"{src}: not a baseline JPEG file")
    data[sof + 4] = 12  # the sample precision, after the marker and the segment length
    open(out, "wb").write(data)


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "make-bmp":
        make_bmp(args[0], int(args[1]), int(args[2]), int(args[3]))
    elif command == "make-png":
        make_png(args[0], int(args[1]), int(args[2]), int(args[3]))
    elif command == "ppm-of":
        p = read_picture(args[0])
        rgb = bytearray()
        for row in p.rows:
            line = bytearray(len(row))
            line[0::3], line[1::3], line[2::3] = row[2::3], row[1::3], row[0::3]
            rgb += line
        open(args[1], "wb").write(b"P6\n%d %d\n255\n" % (p.width, p.height) + rgb)
    elif command == "picture-part":
        x, y, w, h = map(int, args[2:6])
        report_difference(crop(read_picture(args[1]), x, y, w, h), read_bmp(args[0]),
                          f"{args[0]} against {args[1]} at ({x}, {y})", (x, y))
    elif command == "screen-part":
        x, y, w, h = map(int, args[2:6])
        part, saved = crop(read_xwd(args[1]), x, y, w, h), read_picture(args[0])
        what = f"{args[0]} against the screen at ({x}, {y})"
        if len(args) == 10:
            if (saved.width, saved.height) != (w, h):
                sys.exit(f"{what}: size {saved.width} x {saved.height}, expected {w} x {h}")
            ax, ay, aw, ah = map(int, args[6:10])
            part, saved = (crop(p, ax - x, ay - y, aw, ah) for p in (part, saved))
            x, y, what = ax, ay, what + f", area {aw} x {ah} at ({ax}, {ay})"
        report_difference(part, saved, what, (x, y))
    elif command == "screen-part-psnr":
        # args: picture, screen dump, x y width height, least PSNR in dB: a lossy picture (JPEG)
        # of the screen's rectangle, of that size and close to it.
        x, y, w, h = map(int, args[2:6])
        part, saved = crop(read_xwd(args[1]), x, y, w, h), read_picture(args[0])
        if (saved.width, saved.height) != (w, h):
            sys.exit(f"{args[0]}: size {saved.width} x {saved.height}, expected {w} x {h}")
        squares = sum((a - b) ** 2 for r, s in zip(part.rows, saved.rows) for a, b in zip(r, s))
        mse = squares / (3 * w * h)
        psnr = 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
        if psnr < float(args[6]):
            sys.exit(f"{args[0]} against the screen at ({x}, {y}): PSNR {psnr:.1f} dB, "
                     f"expected at least {args[6]}")
    elif command == "difference-box":
        # Prints the box "x y width height" holding every pixel in which the picture args[0] differs
        # from the screen dump args[1] (the same size), or "none".
        picture, screen = read_picture(args[0]), read_xwd(args[1])
        if (picture.width, picture.height) != (screen.width, screen.height):
            sys.exit(f"{args[0]}: size {picture.width} x {picture.height}, expected "
                     f"{screen.width} x {screen.height}")
        xs, ys = [], []
        for y, (r, s) in enumerate(zip(picture.rows, screen.rows)):
            if r != s:
                ys.append(y)
                xs += [i // 3 for i in range(len(r)) if r[i] != s[i]]
        print(f"{min(xs)} {min(ys)} {max(xs) - min(xs) + 1} {max(ys) - min(ys) + 1}" if ys else "none")
    elif command == "dimmed-screen-part":
        # The overlay's dump shows the screen's area at half brightness (half black over it).
        x, y, w, h = map(int, args[2:6])
        screen = crop(read_xwd(args[1]), x, y, w, h)
        half = Picture(w, h, [bytes(c >> 1 for c in row) for row in screen.rows])
        report_difference(half, crop(read_xwd(args[0]), x, y, w, h),
                          f"{args[0]} dimmed against {args[1]} at ({x}, {y})", (x, y))
    elif command == "png-of-xwd":
        write_png(args[1], read_xwd(args[0]))
    elif command == "same-screen-part":
        x, y, w, h = map(int, args[2:6])
        report_difference(crop(read_xwd(args[0]), x, y, w, h), crop(read_xwd(args[1]), x, y, w, h),
                          f"screen {w} x {h} at ({x}, {y})", (x, y))
    elif command == "known-window":
        # The pixels of tests/support/known_window.cpp: (x mod 256, y mod 256, 96) in RGB.
        x, y, w, h = map(int, args[1:5])
        known = Picture(w, h, [bytes(c for i in range(w) for c in (96, j % 256, i % 256))
                               for j in range(h)])
        report_difference(known, crop(read_picture(args[0]), x, y, w, h),
                          f"{args[0]} at ({x}, {y}) against the known window", (x, y))
    elif command == "pixel-of":
        print(*read_picture(args[0]).pixel(int(args[1]), int(args[2])))
    elif command == "same-pixels":
        report_difference(read_picture(args[0]), read_picture(args[1]), f"{args[1]} against {args[0]}")
    elif command == "inverse-of":
        source = read_bmp(args[0])
        inverse = Picture(source.width, source.height,
                          [bytes(255 - c for c in row) for row in source.rows])
        report_difference(inverse, read_bmp(args[1]), f"{args[1]} as the inverse of {args[0]}")
    elif command == "inverse-inside":
        # args: original, saved, x y width height: the saved picture is the original with the
        # rectangle inverted and every other pixel kept.
        x, y, w, h = map(int, args[2:6])
        expected = read_bmp(args[0])
        rows = []
        for j, row in enumerate(expected.rows):
            if y <= j < y + h:
                row = row[: 3 * x] + bytes(255 - c for c in row[3 * x : 3 * (x + w)]) + row[3 * (x + w) :]
            rows.append(row)
        report_difference(Picture(expected.width, expected.height, rows), read_bmp(args[1]),
                          f"{args[1]} as {args[0]} inverted inside {w} x {h} at ({x}, {y})")
    elif command in ("unchanged-outside", "none-original"):
        x, y, w, h = map(int, args[2:6])
        a, b = read_picture(args[0]), read_picture(args[1])
        if (a.width, a.height) != (b.width, b.height):
            sys.exit(f"{args[1]}: size {b.width} x {b.height}, expected {a.width} x {a.height}")
        inside = command == "none-original"
        for j in range(a.height):
            for i in range(a.width):
                within = x <= i < x + w and y <= j < y + h
                same = a.pixel(i, j) == b.pixel(i, j)
                # Outside: a changed pixel fails; inside (none-original): an unchanged one.
                if within == inside and same == inside:
                    sys.exit(f"{args[1]} at ({i}, {j}): {b.pixel(i, j)}, "
                             f"{'still the original' if inside else 'expected'} {a.pixel(i, j)}")
    elif command in ("color-near", "has-color", "all-color"):
        p = read_picture(args[0])
        if command == "color-near":
            x, y, w, h = int(args[1]), int(args[2]), 1, 1
            want, tol = tuple(map(int, args[3:6])), int(args[6])
        else:
            x, y, w, h = map(int, args[1:5])
            want = tuple(map(int, args[5:8]))
            tol = int(args[8]) if command == "has-color" else 0
        near = [all(abs(c - d) <= tol for c, d in zip(p.pixel(i, j), want))
                for j in range(y, y + h) for i in range(x, x + w)]
        if not (any(near) if command == "has-color" else all(near)):
            sys.exit(f"{args[0]}: {w} x {h} at ({x}, {y}) does not show {want} "
                     f"(at its corner {p.pixel(x, y)})")
    elif command == "find-on-screen":
        # Prints where the picture args[0] shows whole on the screen dump args[1] ("x y").
        picture, screen = read_picture(args[0]), read_xwd(args[1])
        first = picture.rows[0]
        for sy in range(screen.height - picture.height + 1):
            at = screen.rows[sy].find(first)
            while at >= 0:
                if at % 3 == 0 and all(
                        screen.rows[sy + j][at : at + len(first)] == picture.rows[j]
                        for j in range(picture.height)):
                    print(at // 3, sy)
                    return
                at = screen.rows[sy].find(first, at + 1)
        sys.exit(f"{args[0]} is nowhere whole on the screen")
    elif command == "make-quarters":
        width, height = int(args[1]), int(args[2])
        open(args[0], "wb").write(bmp_bytes(width, height, quarters_rows(width, height)))
    elif command == "printed-quarters":
        printed_quarters(args[0], int(args[1]), int(args[2]))
    elif command == "damage-jpeg":
        damage_jpeg(args[0], args[1])
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
