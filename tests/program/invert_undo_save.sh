#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Open a BMP file through the Open dialog, Image > Color > Invert Color, Edit > Undo, File > Save:
# the file is byte for byte the original. Invert Color and Save: the file holds the inverted
# picture. Undo and Save again: still the inverted picture, because Save makes the saved picture
# the undo snapshot. Save As with a .png name: a PNG file of the same picture.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/in"
# An odd width, so that every row of the file is padded.
pixels make-bmp "$work/original.bmp" 37 23 5
cp "$work/original.bmp" "$work/in/picture.bmp"
start_program
open_file "$work/in/picture.bmp"

invert_color() {
  focus_main
  # Image menu (first item Resize), down past the separator to Rotate and Color, into Color
  # (first item Remove Color), down past Black and White to Invert Color.
  keys alt+i Down Down Right Down Down Return
}

invert_color
focus_main
keys ctrl+z
save_over "$work/in/picture.bmp"
cmp -s "$work/original.bmp" "$work/in/picture.bmp" ||
  fail "after Invert Color and Undo, Save did not write the original file back"

invert_color
save_over "$work/in/picture.bmp"
pixels inverse-of "$work/original.bmp" "$work/in/picture.bmp" ||
  fail "after Invert Color, Save did not write the inverted picture"
cp "$work/in/picture.bmp" "$work/inverted.bmp"

focus_main
keys ctrl+z
save_over "$work/in/picture.bmp"
cmp -s "$work/inverted.bmp" "$work/in/picture.bmp" ||
  fail "Undo after Save did not keep the saved picture"

save_as "$work/in/copy.png"
pixels same-pixels "$work/inverted.bmp" "$work/in/copy.png" ||
  fail "Save As under a .png name did not write the picture as PNG"
