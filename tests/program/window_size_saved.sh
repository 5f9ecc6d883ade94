#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings file keeps the outer size the window has at exit: dragged to another size, the
# window's new frame is written, not the size read at start.
source "$(dirname "$0")/lib.bash"
printf '[Configuration]\nForm Left=100\nForm Top=80\nForm Width=640\nForm Height=450\n' >"$work/tolvane.ini"
start_program
read -r _ _ w h < <(frame_rect "$main_window")
[ "$w $h" = "640 450" ] || fail "started at $w x $h, not the stored 640 x 450"
# Resize the client area as a drag of the frame's corner would.
xdotool windowsize --sync "$main_window" 520 360
_resized() {
  read -r _ _ w h < <(frame_rect "$main_window")
  [ "$w" != 640 ] && [ "$h" != 450 ]
}
poll _resized || fail "the window was not resized"
read -r _ _ w h < <(frame_rect "$main_window")
focus_main
keys Escape
wait_exit 10
grep -qx "Form Width=$w" "$work/tolvane.ini" && grep -qx "Form Height=$h" "$work/tolvane.ini" ||
  fail "expected the frame's $w x $h in the settings file: $(tr '\n' ' ' <"$work/tolvane.ini")"
