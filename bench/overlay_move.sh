#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The processor time one pointer move costs while a region is being selected, measured from
# outside on a virtual X server with openbox: Tolvane's overlay (Ctrl+Shift+R, a click at the
# first corner) beside flameshot's (`flameshot gui`, the button held from the first corner), the
# same moves sent through XTest to both (COUNT steps across the middle of the screen, one every
# 20 ms, each synced with the server), the process's time read from /proc/PID/schedstat before
# the first move and once the screen has been quiet for 300 ms after the last. Rounds alternate
# between the two; medians over the rounds, and their ratio. Tolvane's key-to-overlay time of each
# round is printed as well (XTest press to the overlay's MapNotify and the first damage after it).
#   bench/overlay_move.sh [ROUNDS] [COUNT] [WxH ...]     (default 5 150 1920x1080 3840x2160)
set -euo pipefail
rounds=${1:-5}; count=${2:-150}; shift 2 || shift $#
sizes=("$@"); [ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
source "$(dirname "$0")/x_session.bash"
exe=${TOLVANE_EXE:-$root/build/src/app/tolvane}
[ -x "$exe" ] || "$root/scripts/build.sh" "$root/build" >/dev/null
command -v flameshot >/dev/null || bash "$root/scripts/bootstrap.sh" flameshot >&2
cp "$exe" "$work/tolvane"
export XDG_CONFIG_HOME=$work/config HOME=$work/home DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
mkdir -p "$HOME"

# poll COMMAND...: true once COMMAND succeeds, within 10 s.
poll() { for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done; return 1; }
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# The id of the root's child titled $1 that covers the screen.
screen_window() { xwininfo -root -children | awk -v n="\"$1\":" -v s=" ${w}x${h}+0+0" '$2 == n && index($0, s) {print $1}' | head -1; }
has_screen_window() { [ -n "$(screen_window "$1")" ]; }

# The moves of one round: from a tenth of the screen past the first corner, across the middle.
moves_of() { "$probe" moves "$1" $((w * 3 / 10)) $((h * 3 / 10)) $((w * 7 / 10)) $((h * 7 / 10)) "$count" 20; }

tolvane_round() {
  "$probe" key ctrl+shift+r | awk '{print $2, $4}' >>"$work/latency.$size"
  "$probe" click $((w / 4)) $((h / 4))
  moves_of "$tolvane_pid" | awk '{print $2}' >>"$work/tolvane.$size"
  xdotool key Escape
  poll window_named '^Tolvane 1\.0$'
  sleep 0.3
}

flameshot_round() {
  dbus-run-session -- flameshot gui >/dev/null 2>&1 &
  local session=$!
  poll has_screen_window flameshot || { echo "flameshot showed no overlay" >&2; exit 1; }
  local win pid
  win=$(screen_window flameshot)
  pid=$(xprop -id "$win" _NET_WM_PID | awk '{print $NF}')
  [[ $pid =~ ^[0-9]+$ ]] || pid=$(pgrep -n -x flameshot)
  sleep 0.3
  "$probe" press $((w / 4)) $((h / 4))
  moves_of "$pid" | awk '{print $2}' >>"$work/flameshot.$size"
  "$probe" release $((w * 7 / 10)) $((h * 7 / 10))
  xdotool key Escape
  wait "$session" 2>/dev/null || true
  sleep 0.3
}

for size in "${sizes[@]}"; do
  w=${size%x*} h=${size#*x}
  x_session_start "$size"
  (cd "$root" && exec "$work/tolvane") >/dev/null 2>&1 &
  tolvane_pid=$!
  started+=("$tolvane_pid")
  xdotool search --sync --onlyvisible --name '^Tolvane 1\.0$' >/dev/null
  sleep 1
  for _ in $(seq "$rounds"); do
    tolvane_round
    flameshot_round
  done
  x_session_end
  t=$(median <"$work/tolvane.$size") f=$(median <"$work/flameshot.$size")
  echo "screen $size, $rounds rounds of $count moves while selecting, processor time per move (median ms):"
  echo "  tolvane $t, flameshot $f, ratio tolvane / flameshot $(echo "scale=2; $t / $f" | bc)"
  echo "  tolvane's key to overlay (median ms): mapped $(awk '{print $1}' "$work/latency.$size" | median)," \
    "first damage after it $(awk '{print $2}' "$work/latency.$size" | median)"
done
