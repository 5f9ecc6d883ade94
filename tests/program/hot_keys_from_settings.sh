#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hot keys chosen in the settings file's [HotKeys]: Full Screen on Ctrl+Alt+F captures the screen,
# Ctrl+Shift+F is left free for other programs, and Region on Ctrl+Shift+G, which another client
# holds, is reported in the start-up box. The section stays in the file exactly as written.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
settings="[HotKeys]
Full Screen=Ctrl+Alt+F
Region = ctrl+shift+g
"
printf '%s' "$settings" >"$work/tolvane.ini"

hold_keys g
start_with_box

# Another client can now take Ctrl+Shift+F: the program holds it no more.
hold_keys f "$work/holder_f.log"

start_logo
hide_main
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
capture_by_key ctrl+alt+f
save_as "$work/out/full.bmp"
pixels screen-part "$work/out/full.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "Ctrl+Alt+F did not capture the screen"

focus_main
keys Escape
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "the program ended with $exit_code"
grep -qF "$settings" "$work/tolvane.ini" ||
  fail "the [HotKeys] section was not kept as written: $(cat "$work/tolvane.ini")"
