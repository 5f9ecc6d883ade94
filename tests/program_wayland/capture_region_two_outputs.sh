#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Region natively on Wayland with two outputs side by side: the overlay is a full-screen
# window on each output, each showing its own part of the frozen desktop one to one, and a
# rectangle marked from a point on the first output to a point on the second is exactly that
# rectangle of grim's picture of both.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
pixels make-png "$work/second.png" 1280 800 23 && pixels ppm-of "$work/second.png" "$work/second-ref.ppm" ||
  fail "cannot write the second background"
swaymsg -q create_output || fail "sway cannot add an output"
_second_output() { swaymsg -t get_outputs | grep -q '"HEADLESS-2"'; }
poll _second_output || fail "no second output"
swaymsg -q output HEADLESS-2 mode 1280x800 pos 1280 0 bg "$work/second.png" fill ||
  fail "cannot set the second output up"
_second_drawn() {
  grim -o HEADLESS-2 -t ppm "$work/second.ppm" 2>/dev/null && cmp -s "$work/second.ppm" "$work/second-ref.ppm"
}
poll _second_drawn || fail "the second output does not show its background"
screen_picture "$work/screen.ppm"

start_program
keys -M alt c -m alt -k Down -k Down -k Return
wait_shown 1
_overlay_on_both() {
  [ "$(views | awk -v pid="$app_pid" '$1 == pid && $3 == 1 && $8 == "Region" { print $4, $5, $6, $7 }' | sort -n | tr '\n' ';')" = \
    "0 0 1280 800;1280 0 1280 800;" ]
}
poll _overlay_on_both || fail "the overlay is not full-screen on both outputs: $(views | tr '\n' ';')"
click_at 1000 300
# The first corner is fixed once the overlay shows the size label there; only then does the hand
# go over to the second output.
_label_shown() {
  grim -o HEADLESS-1 -t ppm "$work/first.ppm" && [ "$(pixels pixel-of "$work/first.ppm" 1001 301)" = "255 255 255" ]
}
poll _label_shown || fail "the overlay shows no size label after the first click"
_second_drawn || fail "the second output does not show its part of the frozen desktop"
# The compositor lets the pointer into the other output's window only once that window has taken
# the focus change the move brings, a moment later; a click before then would reach no window.
# The magnifier coming over into that output's corner (its band is white) shows the pointer is in.
swaymsg -q seat - cursor set 1500 600 || fail "cannot move the pointer"
_second_has_magnifier() {
  grim -o HEADLESS-2 -t ppm "$work/second.ppm" && [ "$(pixels pixel-of "$work/second.ppm" 10 109)" = "255 255 255" ]
}
poll _second_has_magnifier || fail "the magnifier did not follow the pointer to the second output"
click_at 1500 600
wait_shown 2
save_as "$work/out/region.bmp"
pixels picture-part "$work/out/region.bmp" "$work/screen.ppm" 1000 300 500 300 ||
  fail "the saved picture is not the marked rectangle of both outputs"
