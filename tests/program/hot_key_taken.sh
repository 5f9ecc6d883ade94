#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another X client holds Ctrl+Shift+F before the program starts: a message box titled
# "Tolvane 1.0" comes up once the main window is shown (the keys are taken only when every form
# exists); once it is closed, Ctrl+Shift+F keeps going to the other client, and Ctrl+Shift+A still captures the
# active window. With F and R both taken the box holds one more line.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
hold_keys f
start_with_box
one_line_height=$box_height

focus_main
keys ctrl+shift+f
poll grep -q 'pressed f' "$work/holder.log" || fail "Ctrl+Shift+F did not reach the client that holds it"

start_logo
activate "$logo_window"
park_pointer
read -r lx ly lw lh < <(frame_rect "$logo_window")
still_screen "$work/screen.xwd"
capture_by_key ctrl+shift+a
save_as "$work/out/active.bmp"
pixels screen-part "$work/out/active.bmp" "$work/screen.xwd" "$lx" "$ly" "$lw" "$lh" ||
  fail "Ctrl+Shift+A did not capture the active window"

focus_main
keys Escape
wait_exit 10
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null

hold_keys fr
start_with_box
[ "$box_height" -gt "$one_line_height" ] ||
  fail "with two combinations taken the box is $box_height pixels high, with one $one_line_height"
