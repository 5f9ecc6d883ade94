#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fifteen captures in a row, by every hot key that hides the main window and shows it again (Full
# Screen, Active Window, All Screens), under a window manager that frames the window anew each
# time it is shown: the window comes back each time exactly where and as large as it was, and at
# exit the settings file holds the bounds it started with.
source "$(dirname "$0")/lib.bash"
printf '[Configuration]\nForm Left=150\nForm Top=90\nForm Width=698\nForm Height=475\n[HotKeys]\nAll Screens=Ctrl+Shift+G\n' >"$work/tolvane.ini"
start_program
focus_main
expected="150 90 698 475"
_frame_is() { [ "$(frame_rect "$main_window")" = "$1" ]; }
poll _frame_is "$expected" || fail "started at $(frame_rect "$main_window"), not $expected"
hot_keys=(ctrl+shift+f ctrl+shift+a ctrl+shift+g)
for ((i = 0; i < 15; i++)); do
  key=${hot_keys[i % 3]}
  capture_by_key "$key"
  poll _frame_is "$expected" ||
    fail "after capture $((i + 1)) ($key) the window's frame is $(frame_rect "$main_window"), not $expected"
done
keys Escape
wait_exit 10
for line in 'Form Left=150' 'Form Top=90' 'Form Width=698' 'Form Height=475'; do
  grep -qx "$line" "$work/tolvane.ini" ||
    fail "expected $line in the settings file: $(tr '\n' ' ' <"$work/tolvane.ini")"
done
