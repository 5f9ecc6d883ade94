#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The full-screen grab through the desktop portal beside grim writing the same screen to a PNG file,
# side by side in one headless sway session (1280x800, tests/support/wayland_session.sh): the median
# wall-clock time of each over RUNS alternating rounds, and their ratio.
#   bench/wayland_grab.sh BUILD_DIR [RUNS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-15}
exec "$root/tests/support/wayland_session.sh" bash -c '
set -eu
bench=$1 runs=$2
out=$(mktemp -d /tmp/tolvane-bench-XXXXXX)
trap "rm -rf $out" EXIT
cp "$bench" "$out/bench"
"$out/bench" 1 >/dev/null  # one warm-up each
grim "$out/screen.png"
for ((i = 0; i < runs; i++)); do
  "$out/bench" 1 | sed -n "s/^portal_grab_ms //p" >>"$out/portal"
  start=$(date +%s%N)
  grim "$out/screen.png"
  echo "scale=2; ($(date +%s%N) - $start) / 1000000" | bc >>"$out/grim"
done
median() { sort -n "$1" | awk "{ v[NR] = \$1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }"; }
p=$(median "$out/portal") g=$(median "$out/grim")
echo "screen: $("$out/bench" 0 | sed -n "s/^screen //p"), $runs rounds"
echo "portal grab into the working picture (median ms): $p"
echo "grim writing the same screen to PNG (median ms): $g"
echo "ratio portal / grim: $(echo "scale=2; $p / $g" | bc)"
' bench "$build/bench/bench_wayland_grab" "$runs"
