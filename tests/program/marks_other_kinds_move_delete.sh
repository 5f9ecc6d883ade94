#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The other kinds of mark drawn with the pointer (ellipse, line, pen, highlighter, blur), and marks
# moved and deleted with the Select tool chosen by its key; each run saved with Ctrl+S. The file
# keeps every pixel outside the mark's reach and shows the mark where it lies.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/marks.bash"

# An ellipse: its left side red, its middle untouched.
start_marking Ellipse
drag 40 30 140 110
save_and_end
only_inside 38 28 105 85
pixels has-color "$file" 40 66 4 9 "${red[@]}" 40 || fail "the ellipse's left side is not red"
# shellcheck disable=SC2046
pixels color-near "$file" 90 70 $(pixels pixel-of "$work/original.bmp" 90 70) 0 ||
  fail "the ellipse's inside changed"

# A line across the picture.
start_marking Line
drag 20 150 220 150
save_and_end
only_inside 17 147 207 7
pixels color-near "$file" 120 150 "${red[@]}" 8 || fail "the line is not red"

# A pen stroke through the pointer's places.
start_marking Pen
drag 30 40 200 120
save_and_end
only_inside 27 37 177 87
pixels color-near "$file" 115 80 "${red[@]}" 8 || fail "the pen stroke is not red where it passed"

# The highlighter multiplies: every pixel under its middle changes (the pattern has green or blue
# in each of them, which red takes away).
start_marking Highlighter
drag 150 150 200 150
save_and_end
only_inside 140 140 71 21
pixels none-original "$work/original.bmp" "$file" 150 147 51 7 ||
  fail "the highlighter left pixels under it as they were"

# Blur with noise: no pixel of the box survives.
start_marking Blur
drag 60 60 159 139
save_and_end
only_inside 60 60 100 80
pixels none-original "$work/original.bmp" "$file" 60 60 100 80 ||
  fail "the blurred area keeps original pixels"

# Two rectangles; with Select (key V) the first is moved by (40, 30) by its left edge, the second
# picked and deleted with the Delete key.
start_marking Rectangle
drag 20 20 100 80
drag 150 100 250 170
focus_main
keys v
drag 21 50 61 80
click 151 130
focus_main
keys Delete
save_and_end
only_inside 58 48 85 65
pixels color-near "$file" 61 80 "${red[@]}" 0 || fail "the moved rectangle's left edge is not red"
