#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The performance report, from the outputs of one run of bench/report.sh:

  python3 bench/report.py WORK REPORT.md

WORK holds what the run wrote (meta.tsv, the benchmarks' JSON, peers.tsv and the peers' JSON, the
idle trace); the run keeps a copy in build-bench/report-raw/, so the report can be made again from
it. Standard library only.
"""
import glob
import json
import os
import re
import sys

work, report = sys.argv[1], sys.argv[2]
PICTURE_BYTES = 3840 * 2160 * 3

# Every goal of the report, each written once: the limit a measured figure must not pass. The image
# commands' goals are by kind of command, for the pixel operation alone, as times memcpy.
GOALS = {
    "flip": 2,  # flips and mirrors
    "colour": 2,  # the nine colour rules and Pixelize
    "turn": 8,  # quarter turns
    "filter": 8,  # blur and sharpen
    "noise": 10,
    "resize": 8,  # resize to 200 %
    "frame": 4,  # each command's frame around the operation, x memcpy
    "assign": 1.5,  # TBitmap::Assign, x memcpy
    "copy_mirrored": 3,  # CopyRect mirrored onto itself, x memcpy
    "jpeg_encode": 1.1,  # x plain libjpeg-turbo with the same settings
    "jpeg_decode": 1.1,
    "bmp_write": 6,  # x memcpy
    "bmp_read": 6,
    "grab": 2,  # our grab with its conversion, x the raw MIT-SHM transfer
    "memory": 6,  # copies of the picture above the empty start, with a 4K capture shown
    "idle_waits": 0,  # waits with a finite timeout (timers of our own) in the idle minute
    "idle_switches": 0,  # voluntary context switches in the idle minute, where strace cannot look
}

meta = {}
with open(os.path.join(work, "meta.tsv")) as f:
    for line in f:
        key, _, value = line.rstrip("\n").partition("\t")
        meta[key] = value

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def medians(path):
    """name -> (real ms, cpu ms, label) of each benchmark's median, from Google Benchmark's JSON."""
    out = {}
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return out
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        scale = UNIT[b.get("time_unit", "ns")]
        out[name] = (b["real_time"] * scale, b["cpu_time"] * scale, b.get("label", ""))
    return out


def find(table, name):
    """A benchmark by name, whatever suffixes (min_time, repeats, real_time) its run name has."""
    for key, value in table.items():
        if key == name or key.startswith(name + "/"):
            return value
    return None


commands = medians(os.path.join(work, "bench_form_commands.json"))
pixels = medians(os.path.join(work, "bench_pixels.json"))
view = medians(os.path.join(work, "bench_form_view.json"))
codecs = medians(os.path.join(work, "bench_codecs.json"))
grabs = {os.path.basename(p)[5:-5]: medians(p) for p in glob.glob(os.path.join(work, "grab-*.json"))}

peers = {}
peer_commands = {}
if os.path.exists(os.path.join(work, "peers.tsv")):
    with open(os.path.join(work, "peers.tsv")) as f:
        for line in f:
            pid, tool, command = line.rstrip("\n").split("\t")
            try:
                with open(os.path.join(work, f"peer-{tool}-{pid}.json")) as g:
                    peers[(pid, tool)] = json.load(g)["results"][0]["median"] * 1e3
                    peer_commands[(pid, tool)] = command
            except (OSError, ValueError, KeyError, IndexError):
                pass


def ms(v):
    if v is None:
        return "—"
    return f"{v:.0f}" if v >= 100 else f"{v:.1f}" if v >= 10 else f"{v:.2f}"


def rel(a, b):
    return None if a is None or not b else a / b


def ratio(v):
    return "—" if v is None else f"{v:.2f}"


def verdict(value, goal):
    if value is None:
        return "not measured"
    return "met" if value <= goal else "**missed**"


def cpu(table, name):
    r = find(table, name)
    return None if r is None else r[1]


def real(table, name):
    r = find(table, name)
    return None if r is None else r[0]


def over(table, name, floor_name):
    a, b = cpu(table, name), cpu(table, floor_name)
    return None if a is None or not b else a / b


lines = []
w = lines.append
goals = []  # (what, measured text, value, goal)


def goal(what, value, limit, unit="x"):
    goals.append((what, value, limit, unit))


w("# Performance")
w("")
w(f"Made by `bash bench/report.sh` in one run on {meta.get('started', '?')}, commit "
  f"`{meta.get('commit', '?')}`" + (" with local changes" if meta.get("dirty", "0") != "0" else "") +
  f"; the run took {meta.get('minutes', '?')} minutes. Machine: {meta.get('cpu', '?')}, "
  f"{meta.get('cores', '?')} cores, {meta.get('memory', '?')}, Linux {meta.get('kernel', '?')}.")
w("")
w(f"The machine was shared and busy: load average (1, 5, 15 min) {meta.get('load_start', '?')} at the "
  f"start, {meta.get('load_benchmarks', '?')} after our benchmarks, {meta.get('load_end', '?')} at the "
  "end. On a busy machine the processor time of a benchmark shows its work better than the wall "
  "clock, so our figures are the **median processor time** of the repetitions (Google Benchmark), and "
  "every ratio is to the median of **memcpy of the same 3840 x 2160 24-bit picture "
  f"({PICTURE_BYTES / 1e6:.1f} MB)** measured in the same program. Other programs are timed by the "
  "wall clock (hyperfine, median of "
  f"{meta.get('peer_runs', '5')} runs after one warm-up), start-up and file reading and "
  "writing included.")
w("")
goals_at = len(lines)

# ---- image commands
memcpy = cpu(commands, "memcpy")
rows = [
    ("Rotate Horisontally", "RotateHorisontally", "flip"),
    ("Rotate Vertically", "RotateVertically", "flip"),
    ("Mirror X", "MirrorX", "flip"),
    ("Mirror Y", "MirrorY", "flip"),
    ("Mirror XY", "MirrorXY", "flip"),
    ("Rotate 90 CW", "Rotate90CW", "turn"),
    ("Rotate 90 CCW", "Rotate90CCW", "turn"),
    ("Remove Color", "RemoveColor", "colour"),
    ("Black and White", "BlackWhite", "colour"),
    ("Invert Color", "InvertColor", "colour"),
    ("Extra Color", "ExtraColor", "colour"),
    ("Red Mask", "RedMask", "colour"),
    ("Green Mask", "GreenMask", "colour"),
    ("Blue Mask", "BlueMask", "colour"),
    ("Add Brightness", "AddBrightness", "colour"),
    ("Add Darkness", "AddDarkness", "colour"),
    ("Blur", "Blur", "filter"),
    ("Sharpen", "Sharpen", "filter"),
    ("Pixelize", "Pixelize", "colour"),
    ("Add Noise", "AddNoise", "noise"),
    ("Resize to 200 % (7680 x 4320)", "Resize200", "resize"),
]
w("## Image commands (bench/bench_form_commands.cpp)")
w("")
w("Each command runs through the main window's own handler (`TForm1::InvertColorClick`, "
  "`Rotate90CW1Click`, `ResizePicture(7680, 4320, false)`, ...) on a 3840 x 2160 picture shown in the "
  "view, with the original picture put back, untimed, before every run: the figure includes the "
  "command's frame (undo snapshot, the document's scratch bitmap, drawing back into the view). Beside it, the pixel "
  "operation alone on a bare bitmap, and the frame as the difference of the two. "
  f"memcpy of the picture: **{ms(memcpy)} ms** here. It repeats over the same two buffers, which "
  "the processor's cache partly holds; the same copy over eight pictures in turn, as a command that "
  f"touches three or four pictures meets memory, takes {ms(cpu(commands, 'memcpy/cold'))} ms "
  f"({ratio(rel(cpu(commands, 'memcpy/cold'), memcpy))}x).")
w("")
w("| command | through the window, ms | x memcpy | operation alone, ms | x memcpy | goal | "
  "frame, x memcpy | goal met |")
w("|---|---:|---:|---:|---:|---:|---:|---|")
worst = {}
frame_worst = None
for label, key, kind in rows:
    limit = GOALS[kind]
    c, o = cpu(commands, "cmd/" + key), cpu(commands, "op/" + key)
    rc = None if c is None or not memcpy else c / memcpy
    ro = None if o is None or not memcpy else o / memcpy
    rf = None if rc is None or ro is None else rc - ro
    if key != "Resize200" and rf is not None:
        frame_worst = rf if frame_worst is None else max(frame_worst, rf)
    met = "—" if ro is None else ("yes" if ro <= limit else "**no**")
    w(f"| {label} | {ms(c)} | {ratio(rc)} | {ms(o)} | {ratio(ro)} | {limit}x | {ratio(rf)} | {met} |")
    if ro is not None:
        prev = worst.get(kind)
        if prev is None or ro > prev[0]:
            worst[kind] = (ro, label)
w("")
frames = [("Drawn-over commands (snapshot, scratch copy, draw back)", "frame/DrawOver"),
          ("Quarter turns (snapshot, new picture shown)", "frame/Turn"),
          ("Flips and mirrors (snapshot)", "frame/CopyRect")]
w("The frame column above is a difference of two noisy medians; the frames measured alone, with "
  "nothing done inside them, decide the frame goal:")
w("")
w("| frame | ms | x memcpy |")
w("|---|---:|---:|")
frame_max = None
for label, key in frames:
    f = cpu(commands, key)
    r = None if f is None or not memcpy else f / memcpy
    if r is not None:
        frame_max = r if frame_max is None else max(frame_max, r)
    w(f"| {label} | {ms(f)} | {ratio(r)} |")
w("")
resize_c, resize_o = cpu(commands, "cmd/Resize200"), cpu(commands, "op/Resize200")
if resize_c is not None and resize_o is not None and memcpy:
    w(f"The resize's frame ({ratio((resize_c - resize_o) / memcpy)}x) copies a result four times the "
      "picture's size into the view, so it is left out of the frame goal; per byte of its result it "
      f"is {ratio((resize_c - resize_o) / memcpy / 4)}x memcpy.")
    w("")

names = {"flip": "Flips and mirrors", "colour": "The nine colour rules and Pixelize",
         "turn": "Quarter turns", "filter": "Blur and Sharpen", "noise": "Add Noise",
         "resize": "Resize to 200 %"}
for kind in ["flip", "colour", "turn", "filter", "noise", "resize"]:
    value, label = worst.get(kind, (None, ""))
    goal(f"{names[kind]}: operation x memcpy" + (f" (slowest: {label})" if label else ""), value,
         GOALS[kind])
goal("Each command's frame x memcpy (the slowest of the three empty frames)", frame_max,
     GOALS["frame"])

# ---- pixel paths
w("## Pixel functions on both paths (bench/bench_pixels.cpp)")
w("")
pm = cpu(pixels, "memcpy")
w(f"The same functions on the AVX2 path and the portable one; memcpy here: {ms(pm)} ms.")
w("")
w("| function | AVX2, ms | x memcpy | portable, ms | x memcpy |")
w("|---|---:|---:|---:|---:|")
for fn in ["Rotate90CW", "Rotate90CCW", "RemoveColor", "BlackWhite", "InvertColor", "ExtraColor",
           "RedMask", "GreenMask", "BlueMask", "AddBrightness", "AddDarkness", "Pixelize", "Blur",
           "Sharpen", "AddNoise"]:
    a, p = cpu(pixels, fn + "/avx2"), cpu(pixels, fn + "/portable")
    w(f"| {fn} | {ms(a)} | {ratio(None if a is None or not pm else a / pm)} | {ms(p)} | "
      f"{ratio(None if p is None or not pm else p / pm)} |")
w("")

# ---- view and canvas
w("## The view and the canvas (bench/bench_form_view.cpp)")
w("")
vm = cpu(view, "BM_Memcpy")
w("| operation | ms | x memcpy | goal |")
w("|---|---:|---:|---:|")
for label, key, limit in [("memcpy", "BM_Memcpy", None),
                          ("`TBitmap::Assign`", "BM_Assign", GOALS["assign"]),
                          ("`CopyRect`, same size", "BM_CopyRectSameSize", None),
                          ("`CopyRect`, mirrored onto itself", "BM_CopyRectMirroredOntoItself",
                           GOALS["copy_mirrored"]),
                          ("`ShowPicture`", "BM_ShowPicture", None)]:
    v = cpu(view, key)
    r = None if v is None or not vm else v / vm
    w(f"| {label} | {ms(v)} | {ratio(r)} | {'' if limit is None else f'{limit}x'} |")
    if limit is not None:
        goal(f"{label} x memcpy", r, limit)
w("")

# ---- codecs
w("## Picture files (bench/bench_codecs.cpp)")
w("")
cm = cpu(codecs, "BM_Memcpy")
w("JPEG at quality 84 in memory, ours beside plain libjpeg-turbo with the same settings; BMP files "
  f"in /dev/shm (memory), written through a temporary file, fsync and rename. memcpy here: {ms(cm)} ms.")
w("")
w("| operation | ms | x memcpy | x plain libjpeg-turbo | goal |")
w("|---|---:|---:|---:|---|")
enc, enc_p = cpu(codecs, "BM_JpegEncode_Ours"), cpu(codecs, "BM_JpegEncode_Plain")
dec, dec_p = cpu(codecs, "BM_JpegDecode_Ours"), cpu(codecs, "BM_JpegDecode_Plain")


w(f"| JPEG encode, ours | {ms(enc)} | {ratio(rel(enc, cm))} | {ratio(rel(enc, enc_p))} | {GOALS['jpeg_encode']}x plain |")
w(f"| JPEG encode, plain libjpeg-turbo | {ms(enc_p)} | {ratio(rel(enc_p, cm))} | 1.00 | |")
w(f"| JPEG decode, ours | {ms(dec)} | {ratio(rel(dec, cm))} | {ratio(rel(dec, dec_p))} | {GOALS['jpeg_decode']}x plain |")
w(f"| JPEG decode, plain libjpeg-turbo | {ms(dec_p)} | {ratio(rel(dec_p, cm))} | 1.00 | |")
bw, bwf, br = cpu(codecs, "BM_BmpWrite"), cpu(codecs, "BM_BmpWrite_FileOnly"), cpu(codecs, "BM_BmpRead")
w(f"| BMP write | {ms(bw)} | {ratio(rel(bw, cm))} | | {GOALS['bmp_write']}x memcpy |")
w(f"| of which writing the finished bytes | {ms(bwf)} | {ratio(rel(bwf, cm))} | | |")
w(f"| BMP read | {ms(br)} | {ratio(rel(br, cm))} | | {GOALS['bmp_read']}x memcpy |")
w("")
fr, fw, fstart = peers.get(("fs-read", "dd")), peers.get(("fs-write", "dd")), None
if fr is not None or fw is not None:
    w(f"The file system's own floor for these bytes, by the wall clock: `dd` reads the 24.9 MB BMP "
      f"from /dev/shm in {ms(fr)} ms and writes it in {ms(fw)} ms (process start included), against "
      f"{ms(real(codecs, 'BM_BmpRead'))} ms and {ms(real(codecs, 'BM_BmpWrite'))} ms for our whole "
      "read and write by the same clock.")
    w("")
if meta.get("picture_jpeg_bytes"):
    w(f"The JPEG of the test picture at quality 84 has {int(meta['picture_jpeg_bytes']) / 1e6:.2f} MB.")
    w("")
goal("JPEG encode x plain libjpeg-turbo", rel(enc, enc_p), GOALS["jpeg_encode"])
goal("JPEG decode x plain libjpeg-turbo", rel(dec, dec_p), GOALS["jpeg_decode"])
goal("BMP write x memcpy", rel(bw, cm), GOALS["bmp_write"])
goal("BMP read x memcpy", rel(br, cm), GOALS["bmp_read"])

# ---- clipboard
w("## The clipboard (bench/bench_form_commands.cpp)")
w("")
w("Copy puts a copy of the rows on the clipboard and returns; the formats other programs read are "
  "made when one asks, once. Through the window's handlers, on the offscreen platform.")
w("")
km = cpu(commands, "memcpy")
w("| step | ms | x memcpy |")
w("|---|---:|---:|")
for label, key in [("memcpy", "memcpy"), ("Ctrl+C, until the handler returns", "cmd/Copy"),
                   ("first request for image/png (the PNG made)", "clipboard/png"),
                   ("second request for image/png (the bytes kept)", "clipboard/png-again"),
                   ("Paste as New Picture of a 4K PNG", "cmd/PasteAsNew")]:
    v = cpu(commands, key)
    w(f"| {label} | {ms(v)} | {ratio(rel(v, km))} |")
w("")

# ---- grabs
w("## Screen grabs (bench/bench_grab.cpp)")
w("")
if not grabs:
    w("Not measured in this run (bench_grab did not build or no X server could be started).")
    w("")
else:
    w("Whole-screen grabs from Xvfb (MIT-SHM on), by the wall clock: the X server does the transfer "
      "in its own process.")
    w("")
    w("| screen | our grab (MIT-SHM + conversion), ms | raw MIT-SHM transfer, ms | x raw | "
      "conversion alone, ms | raw transfer + conversion, ms | our grab over GetImage, ms | "
      "raw GetImage, ms |")
    w("|---|---:|---:|---:|---:|---:|---:|---:|")
    for size in sorted(grabs, key=lambda s: int(s.split("x")[0])):
        g = grabs[size]
        ours, raw = real(g, "BM_GrabOursShm"), real(g, "BM_ShmTransferOnly")
        r = rel(ours, raw)
        conv = real(g, "BM_ConvertOnly")
        both = None if raw is None or conv is None else raw + conv
        w(f"| {size} | {ms(ours)} | {ms(raw)} | {ratio(r)} | {ms(conv)} | {ms(both)} | "
          f"{ms(real(g, 'BM_GrabOursGetImage'))} | {ms(real(g, 'BM_GetImageTransferOnly'))} |")
        goal(f"Grab incl. conversion x raw MIT-SHM transfer, {size}", r, GOALS["grab"])
    w("")

# ---- peers
w("## Beside ImageMagick and libvips")
w("")
w("The same operations on the same picture (written by `bench_form_commands --save_picture` as BMP "
  "and as JPEG at quality 84, in /dev/shm), each a separate process as a user would run it. "
  "ImageMagick reads and writes BMP; libvips reads and writes its own uncompressed `.v` format, its "
  "fastest (it would read BMP through ImageMagick). Both use all cores and their times include "
  "process start and file I/O, so the floors below are subtracted for the net column; ours run on "
  "one core, in the program, through the window's handlers (wall clock here, to compare like with "
  "like).")
w("")
w("| floor | ImageMagick, ms | libvips, ms |")
w("|---|---:|---:|")
w(f"| process start, 1 x 1 picture | {ms(peers.get(('start', 'im')))} | {ms(peers.get(('start', 'vips')))} |")
w(f"| copy of the picture, nothing changed (`convert in.bmp out.bmp`, `vips copy in.v out.v`) | "
  f"{ms(peers.get(('noop', 'im')))} | {ms(peers.get(('noop', 'vips')))} |")
w("")


def net(pid, tool):
    v, f = peers.get((pid, tool)), peers.get(("noop", tool))
    return None if v is None or f is None else max(0.0, v - f)


w("| operation | ours, ms | ImageMagick, ms | net of its copy floor | libvips, ms | net of its copy floor |")
w("|---|---:|---:|---:|---:|---:|")
for label, pid, key in [("Invert Color (`-negate`, `invert`)", "invert", "cmd/InvertColor"),
                        ("Rotate Horisontally (`-flop`, `flip horizontal`)", "flop", "cmd/RotateHorisontally"),
                        ("Rotate Vertically (`-flip`, `flip vertical`)", "flip", "cmd/RotateVertically"),
                        ("Rotate 90 CW (`-rotate 90`, `rot d90`)", "rot90", "cmd/Rotate90CW"),
                        ("Remove Color (`-colorspace Gray`, `colourspace b-w`)", "grey", "cmd/RemoveColor"),
                        ("Add Brightness (`-evaluate Add 12.5%`, `linear 1 32`)", "bright", "cmd/AddBrightness"),
                        ("Blur (`-blur 1x0.85`, `gaussblur 0.85`)", "blur", "cmd/Blur"),
                        ("Sharpen (`-sharpen 1x0.85`, `sharpen`)", "sharpen", "cmd/Sharpen"),
                        ("Add Noise (`+noise Uniform`)", "noise", "cmd/AddNoise"),
                        ("Pixelize (`-scale 25% -scale 400%`)", "pixelize", "cmd/Pixelize"),
                        ("Resize to 200 % (`-filter point -resize 200%`, `resize 2 --kernel nearest`)", "resize", "cmd/Resize200")]:
    w(f"| {label} | {ms(real(commands, key))} | {ms(peers.get((pid, 'im')))} | {ms(net(pid, 'im'))} | "
      f"{ms(peers.get((pid, 'vips')))} | {ms(net(pid, 'vips'))} |")
w("")
w("| picture file | ours (in memory or /dev/shm), ms | ImageMagick, ms | libvips, ms | libjpeg-turbo's tools, ms |")
w("|---|---:|---:|---:|---:|")
w(f"| JPEG encode, quality 84 (IM: BMP in; vips: `.v` in; `cjpeg`: BMP in) | {ms(real(codecs, 'BM_JpegEncode_Ours'))} | "
  f"{ms(peers.get(('jpeg-encode', 'im')))} | {ms(peers.get(('jpeg-encode', 'vips')))} | {ms(peers.get(('jpeg-encode', 'cjpeg')))} |")
w(f"| JPEG decode (IM: to `null:`; vips: to `.v`; `djpeg`: to BMP) | {ms(real(codecs, 'BM_JpegDecode_Ours'))} | "
  f"{ms(peers.get(('jpeg-decode', 'im')))} | {ms(peers.get(('jpeg-decode', 'vips')))} | {ms(peers.get(('jpeg-decode', 'djpeg')))} |")
w(f"| BMP read (IM: to `null:`) | {ms(real(codecs, 'BM_BmpRead'))} | {ms(peers.get(('bmp-read', 'im')))} | | |")
w(f"| BMP read and write (IM: `convert in.bmp out.bmp`) | {ms(sum(v for v in [real(codecs, 'BM_BmpRead'), real(codecs, 'BM_BmpWrite')] if v is not None) or None)} | "
  f"{ms(peers.get(('noop', 'im')))} | | |")
w("")
w("Versions: ImageMagick " + meta.get("version_imagemagick", "?") + ", libvips " +
  meta.get("version_libvips42", "?") + ", libjpeg-turbo " + meta.get("version_libjpeg62-turbo", "?") +
  ", hyperfine " + meta.get("version_hyperfine", "?") + " (Debian packages).")
w("")

# ---- memory and idle
w("## The program: memory and idle")
w("")
copy_mb = PICTURE_BYTES / 1e6
mem_start, mem_capture = meta.get("mem_start"), meta.get("mem_capture")
if mem_start and mem_capture:
    rs, ps = (int(x) for x in mem_start.split())
    rc, pc = (int(x) for x in mem_capture.split())
    copies = (pc - ps) * 1024 / PICTURE_BYTES
    w(f"`build-bench/src/app/tolvane` under Xvfb at {meta.get('capture_size', '3840x2160')} with openbox; "
      "a full-screen capture by its hot key (`xdotool key ctrl+shift+f`) gives a 3840 x 2160 picture "
      f"({copy_mb:.1f} MB a copy). From /proc/PID/smaps_rollup:")
    w("")
    w("| state | Rss, MB | Pss, MB |")
    w("|---|---:|---:|")
    w(f"| window shown, empty | {rs / 1024:.1f} | {ps / 1024:.1f} |")
    w(f"| 4K capture shown | {rc / 1024:.1f} | {pc / 1024:.1f} |")
    if meta.get("mem_after_idle"):
        ri, pi = (int(x) for x in meta["mem_after_idle"].split())
        w(f"| after the idle minute | {ri / 1024:.1f} | {pi / 1024:.1f} |")
    w(f"| growth with the picture (Pss) | {(rc - rs) / 1024:.1f} | {(pc - ps) / 1024:.1f} = "
      f"**{copies:.2f} copies** of the picture |")
    w("")
    goal("Memory with a 4K picture shown, copies of the picture above the empty start (Pss)", copies, GOALS["memory"],
         " copies")
else:
    w("Not measured in this run (the program's window or its capture did not appear).")
    w("")
    goal("Memory with a 4K picture shown, copies of the picture above the empty start (Pss)", None, GOALS["memory"],
         " copies")

if meta.get("idle_cpu_before") and meta.get("idle_cpu_after"):
    ticks = int(meta.get("clock_ticks", "100"))
    seconds = float(meta.get("idle_seconds", "60"))
    used = (int(meta["idle_cpu_after"]) - int(meta["idle_cpu_before"])) / ticks
    def per_thread(text):
        out = {}
        for item in text.split():
            tid, v, n = item.split(":")
            out[tid] = (int(v or 0), int(n or 0))
        return out

    before, after = per_thread(meta["idle_switches_before"]), per_thread(meta["idle_switches_after"])
    kept = [t for t in after if t in before]
    vol = sum(after[t][0] - before[t][0] for t in kept)
    invol = sum(after[t][1] - before[t][1] for t in kept)
    ended, begun = len([t for t in before if t not in after]), len([t for t in after if t not in before])
    trace = os.path.join(work, "idle.trace")
    waits, timed = None, 0
    err = os.path.join(work, "strace.err")
    if os.path.exists(trace) and not (os.path.exists(err) and open(err).read().strip()):
        # One line per wait begun (a wait under way when strace attached shows nothing until it
        # ends). A finite timeout is a timer of the program's own.
        waits = 0
        with open(trace) as f:
            for line in f:
                m = re.match(r"\d+\s+[\d:.]+\s+(\w+)\(", line)
                if not m:
                    continue
                waits += 1
                if m.group(1) == "poll":
                    t = re.search(r"poll\(\[.*?\], \d+, (-?\d+)", line)
                    timed += bool(t and t.group(1) != "-1")
                elif m.group(1) == "ppoll":
                    t = re.search(r"ppoll\(\[.*?\], \d+, (NULL|\{[^}]*\})", line)
                    timed += bool(t and t.group(1) != "NULL")
                else:
                    timed += 1  # select and epoll waits: counted as timed, to be looked at
    w(f"The idle {seconds:.0f} s after the capture, nothing pressed: processor time "
      f"(utime + stime from /proc/PID/stat) **{used * 1000:.0f} ms** "
      f"({used / seconds * 100:.3f} % of one core); context switches of the {len(kept)} threads that "
      f"lived through the minute: {vol} voluntary, {invol} involuntary"
      + (f"; {ended} thread(s) ended and {begun} began meanwhile." if ended or begun else "."))
    if waits is not None:
        w(f"strace of the event-loop waits (poll, ppoll, select, epoll) over the minute: **{waits}** "
          f"waits begun, {timed} of them with a finite timeout (a timer).")
        goal("Idle minute: waits begun with a finite timeout (the program's own timers)", timed, GOALS["idle_waits"],
             " timed waits")
    else:
        goal("Idle minute: voluntary context switches (no strace here)", vol, GOALS["idle_switches"],
             " switches")
    w("")
else:
    w("Idle figures not measured in this run.")
    w("")

# ---- goals
summary = ["## Goals", "", "| goal | measured | limit | |", "|---|---:|---:|---|"]
for what, value, limit, unit in goals:
    shown = "—" if value is None else (f"{value:.2f}" if isinstance(value, float) else str(value))
    summary.append(f"| {what} | {shown}{'' if value is None else unit} | {limit}{unit} | "
                   f"{verdict(value, limit)} |")
summary.append("")
lines[goals_at:goals_at] = summary

with open(report, "w") as f:
    f.write("\n".join(lines).rstrip() + "\n")
print(report)
