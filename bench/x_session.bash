# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the benches that watch the program from outside: a virtual X server of the size
# "$size" (WxH) with openbox, in a folder of its own ($work), and bench/overlay_probe.c built there
# ($probe). Everything it starts is stopped by its own pid at exit; a script adds its own to
# started.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d /tmp/tolvane-bench-XXXXXX)
started=()
x_session_end() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  started=()
}
trap 'x_session_end; rm -rf "$work"' EXIT

probe=$work/probe
cc -O2 -o "$probe" "$root/bench/overlay_probe.c" -lxcb -lxcb-xtest -lxcb-damage ||
  { echo "overlay_probe did not build (libxcb-xtest0-dev, libxcb-damage0-dev)" >&2; exit 1; }

# Starts the X server of size $1 and openbox on it; sets DISPLAY. A display number well above
# the first ones: a client left with DISPLAY=:0 or :1 by someone else would reach it otherwise.
x_session_start() {
  local n
  for ((n = 40 + RANDOM % 50; ; n++)); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox --sm-disable >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
}

# Median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
