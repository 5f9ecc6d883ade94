#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture for scripts beside the usual screenshot commands, on the same screen, in one run:
#   tolvane --capture full-screen --output x.png    maim x.png    scrot -o x.png
#   import -window root x.png
# at 1920 x 1080 and 3840 x 2160, each on a virtual X server showing a made-up desktop (a gradient,
# a photo-like picture, windows of text). Each command runs in turn with the others, RUNS times
# after one warm-up round; the report gives each one's median wall time and its file's size, and
# Tolvane's against the fastest of the others.
#
#   bash bench/script_capture.sh [REPORT.md]
#
# Needs (Debian): xvfb, maim, scrot, imagemagick (import, and convert to paint the desktop),
# fonts-dejavu-core, and a built tolvane (TOLVANE_EXE, default build/src/app/tolvane). RUNS from
# the environment, default 7.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${TOLVANE_EXE:-$root/build/src/app/tolvane}
runs=${RUNS:-7}
report=${1:-/dev/stdout}
for tool in Xvfb maim scrot import display /usr/bin/convert xdpyinfo xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install xvfb maim scrot imagemagick x11-utils)" >&2; exit 1; }
done
[ -x "$exe" ] || { echo "no tolvane at $exe (build it, or set TOLVANE_EXE)" >&2; exit 1; }

work=$(mktemp -d /dev/shm/tolvane-script-capture.XXXXXX)
xvfb_pid=""
shown_pid=""
stop_x() {
  local pid
  for pid in $shown_pid $xvfb_pid; do kill "$pid" 2>/dev/null && { wait "$pid" 2>/dev/null || true; }; done
  xvfb_pid="" shown_pid=""
}
trap 'stop_x; rm -rf "$work"' EXIT

# A desktop of W x H: a diagonal gradient, a photo-like picture (plasma) and three windows of text,
# sized in proportion to the screen.
paint_desktop() {
  local w=$1 h=$2 s=$(($1 / 1920)) text
  # ImageMagick's policy refuses @file; '%' and '\' would be its escapes.
  text=$(head -n 60 /usr/share/common-licenses/GPL-3 | tr -d '%\\')
  local pw=$((640 * s)) ph=$((480 * s)) tw=$((760 * s)) th=$((520 * s)) pt=$((13 * s))
  /usr/bin/convert -size "${h}x${w}" gradient:'#2c5d8f-#d9a05b' -rotate 90 \
    \( -seed 7 -size "${pw}x${ph}" plasma:fractal -blur 0x1 \) -geometry "+$((1180 * s))+$((90 * s))" -composite \
    \( -size "${tw}x${th}" xc:white -font DejaVu-Sans-Mono -pointsize "$pt" -fill black \
       -annotate "+$((8 * s))+$((18 * s))" "$text" -bordercolor '#3c3c3c' -border "$((4 * s))" \) \
       -geometry "+$((60 * s))+$((60 * s))" -composite \
    \( -size "${tw}x${th}" xc:'#fdf6e3' -font DejaVu-Sans -pointsize "$pt" -fill '#073642' \
       -annotate "+$((8 * s))+$((18 * s))" "$text" -bordercolor '#3c3c3c' -border "$((4 * s))" \) \
       -geometry "+$((380 * s))+$((520 * s))" -composite \
    \( -size "${tw}x$((th / 2))" xc:'#1e1e1e' -font DejaVu-Sans-Mono -pointsize "$pt" -fill '#d4d4d4' \
       -annotate "+$((8 * s))+$((18 * s))" "$text" -bordercolor '#3c3c3c' -border "$((4 * s))" \) \
       -geometry "+$((1100 * s))+$((640 * s))" -composite \
    -depth 8 "$work/desktop.png"
}

start_x() {
  local n
  for ((n = 60 + RANDOM % 30; ; n++)); do [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break; done
  Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp +extension MIT-SHM >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.05; done
  echo "Xvfb did not start" >&2
  exit 1
}

now_ns() { date +%s%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=(tolvane maim scrot import)
command_of() {
  case $1 in
    tolvane) echo "$exe --capture full-screen --output $2" ;;
    maim) echo "maim $2" ;;
    scrot) echo "scrot -o $2" ;;
    import) echo "import -window root $2" ;;
  esac
}

{
  echo "# The capture for scripts beside maim, scrot and import"
  echo
  echo "Full screen to PNG on a virtual X server showing the same made-up desktop (gradient, photo-like"
  echo "picture, windows of text); median wall time of $runs runs each, taken in turn, after a warm-up;"
  echo "$(nproc) cores, $(date -u +%Y-%m-%d)."
  echo
  echo "| screen | command | median ms | file bytes |"
  echo "|---|---|---:|---:|"
} >"$work/report.md"

for size in 1920x1080 3840x2160; do
  paint_desktop "${size%x*}" "${size#*x}"
  start_x "$size"
  # The desktop as a window over the whole screen (no window manager: no frame).
  display -geometry +0+0 -borderwidth 0 "$work/desktop.png" &
  shown_pid=$!
  for _ in $(seq 200); do xwininfo -root -tree | grep -q " ${size}+0+0 " && break; sleep 0.05; done
  xwininfo -root -tree | grep -q " ${size}+0+0 " || { echo "the desktop did not show" >&2; exit 1; }
  sleep 1
  for name in "${names[@]}"; do : >"$work/$name.times"; done
  for ((round = 0; round <= runs; round++)); do
    for name in "${names[@]}"; do
      out="$work/$name.png"
      rm -f "$out"
      read -ra cmd <<<"$(command_of "$name" "$out")"
      began=$(now_ns)
      QT_QPA_PLATFORM=xcb "${cmd[@]}" >/dev/null 2>&1
      ended=$(now_ns)
      [ -s "$out" ] || { echo "$name wrote no file" >&2; exit 1; }
      ((round > 0)) && echo $(((ended - began) / 1000)) >>"$work/$name.times"
    done
  done
  best=""
  for name in "${names[@]}"; do
    ms=$(median <"$work/$name.times" | awk '{ printf "%.1f", $1 / 1000 }')
    bytes=$(stat -c %s "$work/$name.png")
    echo "| $size | \`$(command_of "$name" x.png | sed "s|$exe|tolvane|")\` | $ms | $bytes |" >>"$work/report.md"
    eval "ms_$name=$ms bytes_$name=$bytes"
    if [ "$name" != tolvane ] && { [ -z "$best" ] || awk "BEGIN { exit !($ms < $best_ms) }"; }; then
      best=$name best_ms=$ms best_bytes=$bytes
    fi
  done
  awk -v s="$size" -v t="$ms_tolvane" -v b="$best_ms" -v tb="$bytes_tolvane" -v bb="$best_bytes" -v n="$best" \
    'BEGIN { printf "| %s | tolvane / fastest other (%s) | %.2f | %.2f |\n", s, n, t / b, tb / bb }' >>"$work/report.md"
  stop_x
done
cat "$work/report.md" >"$report"
