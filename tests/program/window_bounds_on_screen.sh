#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Bounds that would put the window off the screen, or past its edge, are brought onto the screen
# before the window is shown: the extremes a settings file can hold, and the designed bounds of a
# window the toolkit scales twice (larger than the screen then). The values read are not written
# back: at exit the file holds where the window really was.
source "$(dirname "$0")/lib.bash"
_inside_screen() {
  local x y w h
  read -r x y w h < <(frame_rect "$main_window")
  ((x >= 0 && y >= 0 && w > 100 && h > 100 && x + w <= screen_width && y + h <= screen_height))
}
printf '[Configuration]\nForm Left=-2147483648\nForm Top=2147483647\nForm Width=2147483647\nForm Height=-2147483648\n' >"$work/tolvane.ini"
start_program
poll _inside_screen || fail "the window's frame $(frame_rect "$main_window") is not inside the $screen_width x $screen_height screen"
read -r x y w h < <(frame_rect "$main_window")
focus_main
keys Escape
wait_exit 10
! grep -q '2147483' "$work/tolvane.ini" || fail "the values read were written back: $(tr '\n' ' ' <"$work/tolvane.ini")"
for line in "Form Left=$x" "Form Top=$y" "Form Width=$w" "Form Height=$h"; do
  grep -qx "$line" "$work/tolvane.ini" ||
    fail "expected $line in the settings file: $(tr '\n' ' ' <"$work/tolvane.ini")"
done

rm "$work/tolvane.ini"
export QT_SCALE_FACTOR=2
start_program
poll _inside_screen || fail "scaled twice, the window's frame $(frame_rect "$main_window") is not inside the $screen_width x $screen_height screen"
