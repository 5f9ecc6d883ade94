#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Open a BMP file, drag a selection over the picture with the pointer, Image > Color > Invert
# Color, Save As: only the selected rectangle is inverted. Image > Crop to Selection, Save As: the
# file is that rectangle of the inverted picture.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/in" "$work/inverted" "$work/cropped"
pixels make-bmp "$work/original.bmp" 121 91 3
cp "$work/original.bmp" "$work/in/picture.bmp"
start_program
open_file "$work/in/picture.bmp"

# Where the view shows the picture on the screen.
focus_main
park_pointer
still_screen "$work/screen.xwd"
at=$(pixels find-on-screen "$work/original.bmp" "$work/screen.xwd") || fail "$at"
read -r px py <<<"$at"

# A drag from picture pixel (17, 9) to (66, 52) selects 49 x 43 pixels at (17, 9).
xdotool mousemove $((px + 17)) $((py + 9)) mousedown 1 \
  mousemove $((px + 40)) $((py + 30)) mousemove $((px + 66)) $((py + 52)) mouseup 1

focus_main
# Image menu (Resize, then Crop to Selection, enabled now), down past the separator to Rotate and
# Color, into Color (first item Remove Color), down past Black and White to Invert Color.
keys alt+i Down Down Down Right Down Down Return
save_as "$work/inverted/picture.bmp"
pixels inverse-inside "$work/original.bmp" "$work/inverted/picture.bmp" 17 9 49 43 ||
  fail "Invert Color on the selection did not invert exactly the selected rectangle"

focus_main
keys alt+i Down Return
save_as "$work/cropped/picture.bmp"
pixels picture-part "$work/cropped/picture.bmp" "$work/inverted/picture.bmp" 17 9 49 43 ||
  fail "Crop to Selection did not keep exactly the selected rectangle"
