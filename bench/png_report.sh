#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# PNG encoding at 3840 x 2160, in one run: ours, libpng at its defaults (and at faster settings),
# and ImageMagick's `convert`, on a screenshot-like and a photograph-like picture. Prints a table of
# median encode times and file sizes and writes it to docs/png-performance.md.
#
#   bash bench/png_report.sh
#
# Environment: TOLVANE_BENCH_BUILD (build folder; made as Release when it has no build yet, default
# build-bench/), TOLVANE_JOBS (build jobs, default all cores), TOLVANE_REPORT (the report's path),
# TOLVANE_PEER_RUNS (timed runs of each convert command, default 5), TOLVANE_REPETITIONS (of each
# benchmark, default 5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BENCH_BUILD:-$root/build-bench}
jobs=${TOLVANE_JOBS:-$(nproc)}
report=${TOLVANE_REPORT:-$root/docs/png-performance.md}
peer_runs=${TOLVANE_PEER_RUNS:-5}
repetitions=${TOLVANE_REPETITIONS:-5}

work=$(mktemp -d /dev/shm/tolvane-png-report.XXXXXX)
trap 'rm -rf "$work"' EXIT
log() { printf '[%s] %s\n' "$(date +%T)" "$*" >&2; }

log "packages"
bash "$root/scripts/bootstrap.sh" imagemagick >&2

log "build ($build)"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON >/dev/null
fi
cmake --build "$build" --target bench_png -- -j"$jobs" >&2
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
log "bench_png, $repetitions repetitions"
"$build/bench/bench_png" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >"$work/bench.txt"

log "convert, $peer_runs runs each"
"$build/bench/bench_png" --save_pictures="$work/in"
median_ms() {  # command...: the median wall time of peer_runs runs, after one warm-up run
  "$@" >/dev/null 2>&1
  local t0 t1 times=()
  for _ in $(seq "$peer_runs"); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=("$(((t1 - t0) / 1000))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "%.1f", a[int((NR + 1) / 2)] / 1000}'
}
: >"$work/convert.tsv"
for picture in screen photo; do
  # The BMP read alone, to take out of convert's time: it reads the picture, ours already has it.
  read_ms=$(median_ms convert "$work/in-$picture.bmp" null:)
  encode_ms=$(median_ms convert "$work/in-$picture.bmp" "$work/out-$picture.png")
  printf '%s\t%s\t%s\t%s\n' "$picture" "$read_ms" "$encode_ms" \
    "$(stat -c %s "$work/out-$picture.png")" >>"$work/convert.tsv"
  # What each file holds, as a check that every encoder wrote the same pixels.
  for f in "$work/in-$picture.png" "$work/out-$picture.png"; do
    [ "$(compare -metric AE "$work/in-$picture.bmp" "$f" null: 2>&1)" = 0 ] ||
      log "$(basename "$f") differs from the picture"
  done
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$work" "$report" "$build_type" "$load_start" "$load_end" \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')" "$(nproc)" \
  "$(dpkg-query -W -f='${Version}' imagemagick 2>/dev/null || echo '?')" \
  "$(dpkg-query -W -f='${Version}' libpng16-16 2>/dev/null || echo '?')" \
  "$(dpkg-query -W -f='${Version}' libdeflate0 2>/dev/null || echo '?')" <<'PY'
import json, sys
work, report, build_type, load_start, load_end, cpu, cores, im, png, deflate = sys.argv[1:]
runs = {}
for b in json.load(open(f"{work}/bench.json"))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"].split("/min_time")[0].split("/real_time")[0]
    runs[name] = (b["real_time"], b["bytes"])
convert = {}
for line in open(f"{work}/convert.tsv"):
    pic, read_ms, encode_ms, size = line.split()
    convert[pic] = (float(read_ms), float(encode_ms), int(size))

out = []
w = out.append
w("# PNG encoding at 3840 x 2160")
w("")
w(f"Made by `bench/png_report.sh`: {cpu}, {cores} cores, build {build_type}; load average "
  f"{load_start} at the start, {load_end} at the end. libpng {png}, libdeflate {deflate}, "
  f"ImageMagick {im}. Medians; ours and libpng in memory on one core (`bench/bench_png.cpp`), "
  "`convert` as a process from a BMP in /dev/shm to a PNG there (its time less its own BMP read, "
  "`convert in.bmp null:`, in the net column).")
w("")
goals = []
for pic, label in [("screen", "screenshot-like (text, flat windows, a little gradient)"),
                   ("photo", "photograph-like (smooth texture with grain)")]:
    base_t, base_b = runs[f"PngEncode_LibpngDefaults/{pic}"]
    w(f"## {label}")
    w("")
    w("| encoder | ms | x faster than libpng defaults | bytes | size vs libpng defaults |")
    w("|---|---:|---:|---:|---:|")
    def row(name, t, b, extra=""):
        w(f"| {name}{extra} | {t:.0f} | {base_t / t:.2f} | {int(b):,} | {100 * (b / base_b - 1):+.1f} % |")
    ours_t, ours_b = runs[f"PngEncode_Ours/{pic}"]
    row("**ours (adaptive filter, libdeflate level 5)**", ours_t, ours_b)
    row("libpng defaults (adaptive filter, zlib level 6)", base_t, base_b)
    if pic in convert:
        read_ms, encode_ms, size = convert[pic]
        w(f"| ImageMagick `convert` (whole process) | {encode_ms:.0f} | {base_t / encode_ms:.2f} | "
          f"{size:,} | {100 * (size / base_b - 1):+.1f} % |")
        net = max(encode_ms - read_ms, 1e-3)
        w(f"| ImageMagick `convert`, net of its BMP read ({read_ms:.0f} ms) | {net:.0f} | "
          f"{base_t / net:.2f} | {size:,} | {100 * (size / base_b - 1):+.1f} % |")
    for name in sorted(k for k in runs if k.endswith("/" + pic) and k.count("_") >= 2):
        t, b = runs[name]
        row("`" + name.split("/")[0].replace("PngEncode_", "") + "`", t, b)
    w("")
    goals.append((pic, base_t / ours_t, 100 * (ours_b / base_b - 1)))
w("Rows `Ours_<filter>_<level>` are our writer at other settings (`adaptive` is the per-row choice by "
  "least sum of absolute values; `0` stores without compressing, so it shows the filtering, the checksums and the memory alone; the fixed filters are at level 6); "
  "rows `Libpng_<filter>_<level>` are libpng with a fixed filter or a lower zlib level (`rle`: "
  "adaptive filter, zlib level 6, Z_RLE).")
w("")
w("## Goals")
w("")
w("| picture | speed-up over libpng defaults (goal >= 2) | size vs libpng defaults (goal <= +10 % on the screenshot) |")
w("|---|---:|---:|")
for pic, speed, size in goals:
    w(f"| {pic} | {speed:.2f} | {size:+.1f} % |")
text = "\n".join(out) + "\n"
open(report, "w").write(text)
print(text)
PY
log "done: $report"
