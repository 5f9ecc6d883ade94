#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+Shift+R, then a region marked with the keyboard alone: Shift+arrows and arrows move the
# pointer, Enter fixes the first corner and Space the second. The saved picture is exactly that
# rectangle of the screen.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo
hide_main
activate "$logo_window"

# The pointer starts at (950, 540); the corners land at (972, 521) and (1153, 698).
xdotool mousemove 950 540
still_screen "$work/screen.xwd"
open_overlay
keys shift+Right shift+Right Right Right shift+Up shift+Up Down Return
keys $(printf 'shift+Right %.0s' {1..18}) Right $(printf 'shift+Down %.0s' {1..18}) Up Up Up space
wait_gone "$overlay" "the region overlay"
wait_main_back
save_as "$work/out/keyboard.bmp"
pixels screen-part "$work/out/keyboard.bmp" "$work/screen.xwd" 972 521 181 177 ||
  fail "the saved picture is not the rectangle marked with the keyboard"
