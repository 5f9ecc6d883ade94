#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the hardening flags cost the pixel functions: bench_pixels built with them (the usual build)
# and without them (-DTOLVANE_HARDENING=OFF), run side by side in one run, in the order A B B A ...
# so that a machine that slows down or speeds up meanwhile weighs on both alike. Prints each
# benchmark's median without and with the flags and their ratio, and the geometric mean of the
# ratios.
#   bench/hardening_ratio.sh [pairs of runs, default 2]
# Build folders from the environment: TOLVANE_HARDENED_BUILD (default build/), TOLVANE_PLAIN_BUILD
# (default build-plain/, configured here when missing); TOLVANE_JOBS (build jobs, default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hardened=${TOLVANE_HARDENED_BUILD:-$root/build}
plain=${TOLVANE_PLAIN_BUILD:-$root/build-plain}
jobs=${TOLVANE_JOBS:-2}
pairs=${1:-2}
work=$(mktemp -d /tmp/tolvane-hardening-XXXXXX)
trap 'rm -rf "$work"' EXIT

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$hardened/CMakeCache.txt")
grep -q '^TOLVANE_HARDENING:BOOL=ON' "$hardened/CMakeCache.txt" ||
  { echo "$hardened is not built with the hardening flags" >&2; exit 1; }
if [ ! -f "$plain/build.ninja" ]; then
  cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DTOLVANE_HARDENING=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
fi
cmake --build "$hardened" --target bench_pixels -- -j"$jobs" >/dev/null
cmake --build "$plain" --target bench_pixels -- -j"$jobs" >/dev/null

run() { # label round
  local bin=$hardened/bench/bench_pixels
  [ "$1" = plain ] && bin=$plain/bench/bench_pixels
  echo "run $2: $1" >&2
  "$bin" --benchmark_out="$work/$1-$2.json" --benchmark_out_format=json >/dev/null
}
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then run plain "$i"; run hardened "$i"; else run hardened "$i"; run plain "$i"; fi
done

python3 - "$work" "$build_type" <<'PY'
import glob, json, math, os, statistics, sys
work, build_type = sys.argv[1], sys.argv[2]
medians = {"plain": {}, "hardened": {}}
for path in sorted(glob.glob(os.path.join(work, "*.json"))):
    label = os.path.basename(path).split("-")[0]
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[label].setdefault(b["run_name"], []).append(b["real_time"])
print(f"bench_pixels, 3840 x 2160, {build_type}; medians of each run's median, in ms")
print()
print("| benchmark | without hardening | with hardening | ratio |")
print("|---|---:|---:|---:|")
ratios = []
for name in medians["plain"]:
    a = statistics.median(medians["plain"][name])
    b = statistics.median(medians["hardened"][name])
    ratios.append(b / a)
    print(f"| {name} | {a:.3f} | {b:.3f} | {b / a:.3f} |")
geo = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
print()
print(f"geometric mean of the ratios (with / without): {geo:.3f}")
PY
