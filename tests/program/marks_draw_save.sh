#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Marks drawn with the pointer on a picture opened from the command line, the tool chosen by the
# settings file: a rectangle (and a second one taken back with Ctrl+Z), an arrow, a step badge, a
# text typed in place, a solid and a pixelated redaction; a copy with Ctrl+C reaches the clipboard
# with its mark drawn in. Each run saves with Ctrl+S; the file keeps every pixel outside the mark's
# reach, shows the mark's colour where it lies, and holds none of the original pixels where a
# redaction lies.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/marks.bash"

# Rectangles: the outline 3 pixels wide inside the box in the default red, the inside untouched;
# Ctrl+Z takes the second one back.
start_marking Rectangle
drag 20 20 120 90
drag 150 120 250 180
focus_main
keys ctrl+z
save_and_end
only_inside 18 18 105 75
pixels color-near "$file" 21 50 "${red[@]}" 0 || fail "the rectangle's left edge is not red"
# shellcheck disable=SC2046
pixels color-near "$file" 70 55 $(pixels pixel-of "$work/original.bmp" 70 55) 0 ||
  fail "the rectangle's inside changed"

# An arrow from (150, 30) to (250, 100): its shaft's middle is red. Copied with Ctrl+C before the
# save, the clipboard's PNG is the saved picture, the arrow drawn in.
start_marking Arrow
drag 150 30 250 100
focus_main
keys ctrl+c
save
poll _copy_of "$file" || {
  pixels same-pixels "$file" "$work/copied.png"
  fail "the clipboard does not hold the picture with its arrow"
}
end_program
only_inside 135 15 130 100
pixels color-near "$file" 200 65 "${red[@]}" 8 || fail "the arrow's shaft is not red"

# A step badge clicked at (60, 150): a red disc round it (its number in the middle).
start_marking Step
click 60 150
save_and_end
only_inside 42 132 37 37
pixels color-near "$file" 50 150 "${red[@]}" 8 || fail "the step badge is not red beside its number"

# A text clicked at (160, 140), typed and ended with Enter.
start_marking Text
click 160 140
xdotool type --delay 60 "Hi"
keys Return
save_and_end
only_inside 158 138 60 30
pixels has-color "$file" 160 140 30 20 "${red[@]}" 40 || fail "the text shows no red"

# A solid redaction: every pixel of the box red.
start_marking Solid
drag 200 130 279 179
save_and_end
only_inside 200 130 80 50
pixels all-color "$file" 200 130 80 50 "${red[@]}" || fail "the solid redaction is not all red"

# A pixelated redaction: no pixel of the box survives.
start_marking Pixelate
drag 30 110 120 190
save_and_end
only_inside 30 110 91 81
pixels none-original "$work/original.bmp" "$file" 30 110 91 81 ||
  fail "the pixelated area keeps original pixels"
