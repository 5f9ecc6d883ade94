#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from a hot-key press to its picture on the screen, on a virtual X server of the given size
# (default 1920x1080), against the program's own 50 ms pause: Ctrl+Shift+F to the captured
# picture in the main window, or (key r) Ctrl+Shift+R to the frozen screen in the region overlay.
#   bench/hotkey_latency.sh [WxH] [presses] [f|r]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1920x1080}; presses=${2:-15}; key=${3:-f}
exe=${TOLVANE_EXE:-$root/build/src/app/tolvane}
[ -x "$exe" ] || "$root/scripts/build.sh" "$root/build" >/dev/null
work=$(mktemp -d)
exec 3>"$work/fd"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 & xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/fd" ] && break; sleep 0.05; done
export DISPLAY=":$(tr -dc 0-9 <"$work/fd")"
openbox --sm-disable >/dev/null 2>&1 & wm=$!
cp "$exe" "$work/tolvane"
(cd "$root" && TOLVANE_TRACE_CAPTURE=1 exec "$work/tolvane") 2>"$work/log" & app=$!
trap 'kill $app $wm $xvfb 2>/dev/null; rm -rf "$work"' EXIT
xdotool search --sync --onlyvisible --name '^Tolvane 1\.0$' >/dev/null
sleep 1
results=()
for i in $(seq "$presses"); do
  before=$(grep -c 'capture shown' "$work/log" || true)
  xdotool key "ctrl+shift+$key"
  for _ in $(seq 200); do
    [ "$(grep -c 'capture shown' "$work/log" || true)" -gt "$before" ] && break
    sleep 0.01
  done
  pressed=$(grep 'capture pressed' "$work/log" | tail -1 | awk '{print $3}')
  shown=$(grep 'capture shown' "$work/log" | tail -1 | awk '{print $3}')
  results+=( $(( (shown - pressed) / 1000 )) )
  # The overlay waits for a region: give it up, so that the main window comes back.
  [ "$key" = r ] && xdotool key Escape
  sleep 0.3
done
median=$(printf '%s\n' "${results[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "screen $size, $presses presses of ctrl+shift+$key: hot key received to picture shown, median $((median / 1000)).$(( (median % 1000) / 100 )) ms;" \
  "above the 50 ms pause: $(( (median - 50000) / 1000 )).$(( ((median - 50000) % 1000) / 100 )) ms"
