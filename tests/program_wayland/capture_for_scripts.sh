#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A capture for a script on Wayland: `--capture full-screen --output FILE` goes through the
# screenshot portal in its own process, without a window, and writes exactly grim's picture of the
# screen, as PNG, as BMP and as PNG on standard output; `--region` writes that rectangle of it;
# `--pointer` still writes the capture and says on standard error that the portal cannot ask for
# the pointer; `--clipboard` leaves the picture on the clipboard through the clipboard holder.
source "$(dirname "$0")/lib.bash"
cp "$(dirname "$exe_src")/tolvane-clipboard-holder" "$work/" || fail "no clipboard holder beside the program"
mkdir -p "$work/out"
screen_picture "$work/screen.ppm"

# Runs the program for a script with arguments "$@"; standard output into $work/stdout, standard
# error into $work/stderr; fails unless it ends with 0.
script_capture() {
  local status
  (cd "$root" && exec timeout 60 "$exe" "$@") >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" -eq 0 ] || fail "tolvane $* ended with $status: $(cat "$work/stderr")"
}

for file in full.png full.bmp; do
  script_capture --capture full-screen --output "$work/out/$file"
  pixels same-pixels "$work/screen.ppm" "$work/out/$file" || fail "$file is not the screen"
done
script_capture --capture full-screen --output -
cp "$work/stdout" "$work/out/stdout.png"
pixels same-pixels "$work/screen.ppm" "$work/out/stdout.png" || fail "standard output is not the screen"

script_capture --capture region --region 200x100+30+40 --output "$work/out/region.bmp"
pixels picture-part "$work/out/region.bmp" "$work/screen.ppm" 30 40 200 100 ||
  fail "the region is not that rectangle of the screen"

script_capture --capture full-screen --pointer --output "$work/out/pointer.png"
[ -s "$work/out/pointer.png" ] || fail "--pointer wrote no picture"
grep -qi 'pointer' "$work/stderr" || fail "--pointer said nothing about the pointer: $(cat "$work/stderr")"

_holders() { pgrep -f "^$work/tolvane-clipboard-holder" >/dev/null; }
_no_holder() { ! _holders; }
script_capture --capture full-screen --clipboard
_holders || fail "no clipboard holder keeps the capture"
mapfile -t -O "${#helper_pids[@]}" helper_pids < <(pgrep -f "^$work/tolvane-clipboard-holder")
wl-paste -n -t image/png >"$work/out/kept.png" || fail "the clipboard holds no PNG"
pixels same-pixels "$work/screen.ppm" "$work/out/kept.png" || fail "the clipboard's PNG is not the screen"
printf x | wl-copy || fail "wl-copy cannot copy"
poll _no_holder || fail "the holder did not end when another program copied"
