#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from a hot-key press to its picture on the screen, watched from outside on a virtual X
# server of the given size (default 1920x1080) with openbox: the key goes in through XTest, and the
# clock stops at the MapNotify of the window that shows the picture (the region overlay for key r,
# the main window for key f), at the first damage of the screen after it, and when that damage has
# covered the whole window. The program's own trace ("capture pressed" to "capture shown") is
# printed beside them: it stops before the window manager maps the window and the pixels arrive.
#   bench/hotkey_latency.sh [WxH] [presses] [f|r]
set -euo pipefail
size=${1:-1920x1080}; presses=${2:-15}; key=${3:-f}
source "$(dirname "$0")/x_session.bash"
exe=${TOLVANE_EXE:-$root/build/src/app/tolvane}
[ -x "$exe" ] || "$root/scripts/build.sh" "$root/build" >/dev/null
x_session_start "$size"
cp "$exe" "$work/tolvane"
# The settings file lands beside the copy; no session bus: nothing else answers the keys.
(cd "$root" && TOLVANE_TRACE_CAPTURE=1 DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus \
  exec "$work/tolvane") 2>"$work/log" &
started=($! "${started[@]}")
xdotool search --sync --onlyvisible --name '^Tolvane 1\.0$' >/dev/null
sleep 1
# Ctrl+Shift+R maps a window as large as the screen; Ctrl+Shift+F maps the main window again.
[ "$key" = r ] && least=$size || least=1x1
: >"$work/times"
for _ in $(seq "$presses"); do
  read -r mapped first covered < <("$probe" key "ctrl+shift+$key" "$least" |
    awk '{print $2, $4, $6}')
  for _ in $(seq 200); do
    [ "$(grep -c 'capture shown' "$work/log" || true)" -gt "$(wc -l <"$work/times")" ] && break
    sleep 0.01
  done
  pressed=$(grep 'capture pressed' "$work/log" | tail -1 | awk '{print $3}')
  shown=$(grep 'capture shown' "$work/log" | tail -1 | awk '{print $3}')
  echo "$mapped $first $covered $(echo "scale=2; ($shown - $pressed) / 1000000" | bc)" >>"$work/times"
  # The overlay waits for a region: give it up, so that the main window comes back.
  [ "$key" = r ] && xdotool key Escape
  sleep 0.3
done
col() { awk -v c="$1" '$c >= 0 {print $c}' "$work/times" | median; }
echo "screen $size, $presses presses of ctrl+shift+$key, medians from the press (ms):"
echo "  window mapped $(col 1), first damage after it $(col 2), window covered $(col 3);" \
  "the program's own trace says shown at $(col 4)"
