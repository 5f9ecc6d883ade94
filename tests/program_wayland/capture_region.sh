#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Region natively on Wayland: the frozen screen covers the whole output, two clicks mark
# a rectangle, and the saved picture is exactly that rectangle of grim's picture of the screen,
# without the frame, the magnifier or the label.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
screen_picture "$work/screen.ppm"
start_program
keys -M alt c -m alt -k Down -k Down -k Return
wait_shown 1
wait_focused Region
read -r _ _ fullscreen x y w h _ <<<"$view"
[ "$fullscreen $x $y $w $h" = "1 0 0 1280 800" ] ||
  fail "the overlay is not full-screen on the output: $view"
left=100 top=120 right=700 bottom=500
click_at "$left" "$top"
click_at "$right" "$bottom"
wait_shown 2
save_as "$work/out/region.bmp"
pixels picture-part "$work/out/region.bmp" "$work/screen.ppm" "$left" "$top" $((right - left)) $((bottom - top)) ||
  fail "the saved picture is not the marked rectangle of the screen"
