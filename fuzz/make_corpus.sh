#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the seed corpora in fuzz/corpus/<target>/ from the BMP suite in tests/data, JPEGs
# made with cjpeg, PNGs of every colour type and bit depth written here, icons built from suite
# pictures, and the project's language files plus a few
# hand-written settings files. Kept as they are: files named regress-* (inputs that once found a
# fault) and those named by their SHA-1 (added from fuzzing runs by run.sh --merge).
#   fuzz/make_corpus.sh [path to the bmpsuite folder]
# Needs cjpeg (libjpeg-turbo-progs), a C compiler with libjpeg's headers, and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
suite=${1:-$root/tests/data/bmpsuite}
corpus=$here/corpus
[ -d "$suite/g" ] || { echo "no BMP suite at $suite" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for t in bmp jpeg png ico ini language; do
  mkdir -p "$corpus/$t"
  find "$corpus/$t" -type f ! -name 'regress-*' -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -delete
done

# --- BMP: every bad file, the small good and questionable ones, and one of each wider format.
for f in "$suite"/b/*.bmp; do cp "$f" "$corpus/bmp/b-$(basename "$f")"; done
for f in "$suite"/g/*.bmp "$suite"/q/*.bmp; do
  [ "$(stat -c %s "$f")" -le 10240 ] || continue
  cp "$f" "$corpus/bmp/$(basename "$(dirname "$f")")-$(basename "$f")"
done
for f in g/rgb16-565 g/rgb16bfdef g/rgb24 g/rgb32bf q/rgb16-231 q/rgba16-4444 q/rgb32-111110 \
         q/rgb32h52 q/rgba32abf q/rgba32h56; do
  cp "$suite/$f.bmp" "$corpus/bmp/${f/\//-}.bmp"
done

# --- JPEG: baseline, progressive, grey, arithmetic, restart markers, 4:4:4, a cut file, and
# CMYK / YCCK files (which cjpeg cannot make) from a small libjpeg program.
j=$corpus/jpeg
cjpeg -quality 75 -outfile "$j/baseline.jpg" "$suite/g/rgb24.bmp"
cjpeg -quality 90 -progressive -outfile "$j/progressive.jpg" "$suite/g/rgb24.bmp"
cjpeg -grayscale -outfile "$j/grey.jpg" "$suite/g/pal8.bmp"
cjpeg -grayscale -progressive -outfile "$j/grey-progressive.jpg" "$suite/g/pal8gs.bmp"
cjpeg -arithmetic -outfile "$j/arithmetic.jpg" "$suite/g/rgb32.bmp"
cjpeg -restart 1 -sample 1x1 -optimize -outfile "$j/restart-444.jpg" "$suite/g/pal8.bmp"
cjpeg -quality 20 -sample 2x1 -outfile "$j/q20-422.jpg" "$suite/g/pal8nonsquare.bmp"
head -c "$(( $(stat -c %s "$j/progressive.jpg") / 2 ))" "$j/progressive.jpg" > "$j/progressive-cut.jpg"
cat > "$work/cmyk.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <jpeglib.h>
/* cmyk OUT MODE: MODE 0 = Adobe CMYK, 1 = CMYK without the Adobe marker, 2 = YCCK. */
int main(int argc, char** argv) {
  int mode = atoi(argv[2]), w = 32, h = 16;
  FILE* f = fopen(argv[1], "wb");
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  if (mode == 2) jpeg_set_colorspace(&c, JCS_YCCK);
  if (mode == 1) c.write_Adobe_marker = FALSE;
  jpeg_start_compress(&c, TRUE);
  unsigned char row[32 * 4];
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x) {
      row[4 * x] = (unsigned char)(x * 8);
      row[4 * x + 1] = (unsigned char)(c.next_scanline * 16);
      row[4 * x + 2] = (unsigned char)(255 - x * 8);
      row[4 * x + 3] = (unsigned char)(x * 4);
    }
    JSAMPROW r = row;
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return fclose(f) != 0;
}
C
cc -O1 -o "$work/cmyk" "$work/cmyk.c" -ljpeg
"$work/cmyk" "$j/cmyk-adobe.jpg" 0
"$work/cmyk" "$j/cmyk-plain.jpg" 1
"$work/cmyk" "$j/ycck.jpg" 2

# --- PNG: every colour type and bit depth, plain and interlaced, with tRNS, with each row
# filter, with ancillary chunks (text, compressed text, a colour profile, an unknown chunk), in
# several IDAT chunks; and damaged ones: cut, a bad CRC, bad compressed data, no IEND.
python3 - "$corpus/png" <<'PY'
import random, struct, sys, zlib
out = sys.argv[1]
rng = random.Random(7)

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

def channels(ct):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ct]

def pack(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    if depth == 8:
        return bytes(samples)
    row, acc, bits = bytearray(), 0, 0
    for v in samples:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            row.append(acc)
            acc, bits = 0, 0
    if bits:
        row.append(acc << (8 - bits))
    return bytes(row)

def make(name, w, h, ct, depth, interlace=False, trns=None, palette=0, extra=b"", filt=0,
         idat_parts=1, cut=None, bad=None, zbad=False):
    n = channels(ct)
    top = (1 << depth) - 1 if ct != 3 else palette - 1
    px = [[[rng.randint(0, top) for _ in range(n)] for _ in range(w)] for _ in range(h)]
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)] if interlace else [(0, 0, 1, 1)]
    raw = bytearray()
    bpp = max(1, n * depth // 8)
    for x0, y0, dx, dy in passes:
        prior = None
        for y in range(y0, h, dy):
            line = pack([s for x in range(x0, w, dx) for s in px[y][x]], depth)
            if not line:
                continue
            f = filt if filt >= 0 else rng.randint(0, 4)
            enc = bytearray(line)
            for i in range(len(line)):
                a = line[i - bpp] if i >= bpp else 0
                b = prior[i] if prior else 0
                c = prior[i - bpp] if prior and i >= bpp else 0
                p = a + b - c
                pred = [0, a, b, (a + b) // 2,
                        a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else
                        b if abs(p - b) <= abs(p - c) else c][f]
                enc[i] = (line[i] - pred) & 255
            raw += bytes([f]) + enc
            prior = line
    data = zlib.compress(bytes(raw), 9)
    if zbad:  # damaged compressed data under a right CRC
        data = data[:4] + bytes([data[4] ^ 0xFF]) + data[5:]
    f = b"\x89PNG\r\n\x1a\n"
    f += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ct, 0, 0, int(interlace)))
    if palette:
        f += chunk(b"PLTE", bytes(rng.randint(0, 255) for _ in range(3 * palette)))
    if trns is not None:
        f += chunk(b"tRNS", trns)
    f += extra
    step = max(1, -(-len(data) // idat_parts))
    for i in range(0, len(data), step):
        f += chunk(b"IDAT", data[i:i + step])
    f += chunk(b"IEND", b"")
    if bad is not None:
        f = bytearray(f)
        f[bad] ^= 0x20
        f = bytes(f)
    if cut:
        f = f[:cut]
    open(f"{out}/{name}.png", "wb").write(f)

for d in (1, 2, 4, 8):
    make(f"palette{d}", 9, 7, 3, d, palette=min(1 << d, 40))
make("palette8-trns", 9, 7, 3, 8, palette=40, trns=bytes(range(0, 240, 8)))
make("palette4-trns-interlaced", 11, 9, 3, 4, palette=16, trns=b"\x00\x80\xff", interlace=True)
for d in (1, 2, 4, 8, 16):
    make(f"grey{d}", 9, 7, 0, d)
make("grey4-trns", 9, 7, 0, 4, trns=struct.pack(">H", 3))
make("grey16-trns-interlaced", 10, 9, 0, 16, trns=struct.pack(">H", 300), interlace=True)
make("grey-alpha8", 9, 7, 4, 8)
make("grey-alpha16", 9, 7, 4, 16, interlace=True)
make("rgb8", 9, 7, 2, 8, filt=-1)
make("rgb16", 9, 7, 2, 16, filt=-1)
make("rgb8-trns", 9, 7, 2, 8, trns=struct.pack(">HHH", 1, 2, 3))
make("rgba8", 9, 7, 6, 8, filt=-1)
make("rgba16-interlaced", 13, 11, 6, 16, interlace=True, filt=-1)
make("rgb8-interlaced-tiny", 3, 2, 2, 8, interlace=True)
text = chunk(b"tEXt", b"Comment\0made for the fuzzer")
ztext = chunk(b"zTXt", b"Title\0\0" + zlib.compress(b"compressed text " * 20))
iccp = chunk(b"iCCP", b"profile\0\0" + zlib.compress(bytes(200)))
other = chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
unknown = chunk(b"vpAg", bytes(9))
make("rgb8-chunks", 9, 7, 2, 8, extra=text + ztext + iccp + other + unknown, idat_parts=3)
make("cut-in-idat", 16, 16, 2, 8, cut=80)
make("no-iend", 9, 7, 2, 8, cut=-12)
make("bad-crc-ihdr", 9, 7, 2, 8, bad=29)
make("bad-crc-idat", 9, 7, 2, 8, bad=8 + 25 + 8 + 2)
make("bad-zlib", 9, 7, 2, 8, zbad=True)
PY

# --- ICO: 32 x 32 (or 16 x 16) crops of suite pictures as icon images: paletted, 16, 24 and
# 32 bits with and without alpha, an OS/2 header, a cursor, several images, and a PNG image.
python3 - "$suite" "$corpus/ico" <<'PY'
import struct, sys
suite, out = sys.argv[1], sys.argv[2]

def read_bmp(name):
    b = open(f"{suite}/{name}", "rb").read()
    off, hs = struct.unpack_from("<I", b, 10)[0], struct.unpack_from("<I", b, 14)[0]
    if hs == 12:
        w, h, _, bpp = struct.unpack_from("<HHHH", b, 18)
        entry, ncol = 3, (1 << bpp if bpp <= 8 else 0)
    else:
        w, h, _, bpp = struct.unpack_from("<iiHH", b, 18)
        used = struct.unpack_from("<I", b, 14 + 32)[0]
        entry, ncol = 4, ((used or 1 << bpp) if bpp <= 8 else 0)
    stride = ((w * bpp + 31) // 32) * 4
    rows = [b[off + i * stride: off + (i + 1) * stride] for i in range(abs(h))]
    return dict(b=b, off=off, bpp=bpp, hs=hs, entry=entry, ncol=ncol,
                pal=b[14 + hs: 14 + hs + ncol * entry], rows=rows)

def dib(name, size, alpha=False, core=False):
    m = read_bmp(name)
    bpp = m["bpp"]
    stride = ((size * bpp + 31) // 32) * 4
    used = (size * bpp + 7) // 8
    rows = [bytearray(r[:used].ljust(stride, b"\0")) for r in m["rows"][:size]]
    if bpp == 32:
        for y, r in enumerate(rows):
            for x in range(size):
                r[4 * x + 3] = (x * 255 // (size - 1)) if alpha else 0
    mstride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size):
        bits = bytearray(mstride)
        for x in range(size):
            if (x + y) % 7 == 0 or x < 2:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    pixels = b"".join(rows) + bytes(mask)
    if core:
        return struct.pack("<IHHHH", 12, size, 2 * size, 1, bpp) + m["pal"] + pixels
    head = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0, len(pixels), 0, 0, m["ncol"], 0)
    return head + m["pal"] + pixels

def ico(name, images, kind=1):
    data = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, img in images:
        data += struct.pack("<BBBBHHII", size & 255, size & 255, 0, 0, 1, 32, len(img), offset + len(body))
        body += img
    open(f"{out}/{name}", "wb").write(data + body)

bmp = read_bmp("q/rgb24png.bmp")
png = bmp["b"][bmp["off"]:]
ico("pal1.ico", [(32, dib("g/pal1.bmp", 32))])
ico("pal4.ico", [(32, dib("g/pal4.bmp", 32))])
ico("pal8.ico", [(32, dib("g/pal8.bmp", 32))])
ico("rgb16.ico", [(16, dib("g/rgb16.bmp", 16))])
ico("rgb24.ico", [(32, dib("g/rgb24.bmp", 32))])
ico("rgb32-alpha.ico", [(32, dib("g/rgb32.bmp", 32, alpha=True))])
ico("rgb32-mask.ico", [(16, dib("g/rgb32.bmp", 16))])
ico("os2-core.ico", [(16, dib("g/pal8os2.bmp", 16, core=True))])
ico("cursor.cur", [(16, dib("g/rgb24.bmp", 16))], kind=2)
ico("several.ico", [(16, dib("g/pal4.bmp", 16)), (32, dib("g/rgb24.bmp", 32)),
                    (32, dib("g/rgb32.bmp", 32, alpha=True))])
ico("png.ico", [(127, png)])
ico("png-and-dib.ico", [(16, dib("g/pal8.bmp", 16)), (127, png)])
PY

# --- Settings and language files: the project's own, and the shapes the reader must cope with.
# A last line "section<US>key<US>value" (US = byte 1F) tells fuzz_ini what to write.
cp "$root"/language/*.ini "$corpus/language/"
cp "$root"/language/*.ini "$corpus/ini/"
i=$corpus/ini
printf '[Configuration]\nLanguage=English\nForm Left=120\nForm Top=-40\nForm Width=0x2A0\nForm Height=$1E0\n' > "$i/settings.ini"
printf '[Configuration]\r\nLanguage = Russian \r\nForm Left=+12\r\n\r\n[Other]\r\nKey=\r\n' > "$i/crlf.ini"
printf '\xEF\xBB\xBF[Configuration]\nLanguage="  quoted  "\nForm Width='"'"'80'"'"'\n; comment=1\n' > "$i/bom-quotes.ini"
printf 'loose=before any section\n[A]\nk=1\n[a]\nk=2\n[ A ]\nK=3\nk=4\n[B]x]\n=empty key\nnovalue\n[C' > "$i/duplicates.ini"
printf '[N]\nbig=2147483648\nmin=-2147483648\nhex=0xFFFFFFFF\nx=X7f\nbad=12a\nblank=  \nnul=a\0b\n[M]\nlast=no newline' > "$i/numbers.ini"
{ printf '[Long]\nv='; head -c 2046 /dev/zero | tr '\0' 'a'; printf '\xD0\x96\xD0\x96\n'; } > "$i/long-utf8.ini"
printf '[S]\na=1\n\x1F\x1F\nS\x1Fa\x1F  spaced "value"' > "$i/write-record.ini"
printf '[S]\na=1\nNew\x1F k \x1F'"'"'x'"'"'' > "$i/write-new-section.ini"
printf '[Interface]\r\nform caption=Lower case key\r\nAOpen->Caption="&Open..."\r\n' > "$corpus/language/crlf-partial.ini"
printf '\xEF\xBB\xBF[interface]\nAOpen->Hint=\xD0\x9E\xD1\x82\xD0\xBA\nAOpen->Hint=second\n[Interface]\nAExit->Caption=late\n' > "$corpus/language/bom-duplicates.ini"

du -sh "$corpus"
for t in bmp jpeg png ico ini language; do echo "$t: $(ls "$corpus/$t" | wc -l) files"; done
