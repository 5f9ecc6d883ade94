#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+Shift+R, then two clicks on the frozen screen: the saved picture holds exactly that
# rectangle of the screen, without the selection frame, the magnifier or the size label, and
# clicking the corners in the other order gives the same picture.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo

# A rectangle over part of xlogo's frame and picture and part of the empty screen.
left=900 top=520 right=1150 bottom=700

# Clicks the two corners $1,$2 and $3,$4 on the overlay after Ctrl+Shift+R; saves to $5.
capture_region() {
  hide_main
  activate "$logo_window"
  capture_region_by_clicks "$@" "$left" "$top" $((right - left)) $((bottom - top))
}

capture_region "$left" "$top" "$right" "$bottom" "$work/out/forward.bmp"
capture_region "$right" "$bottom" "$left" "$top" "$work/out/backward.bmp"
