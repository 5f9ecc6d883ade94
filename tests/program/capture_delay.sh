#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Delay from the settings file. With 10 s, the hot key brings up the countdown, Esc in it
# gives the capture up: nothing is written (Save Each Capture is on) and the main window comes
# back. With 1 s the capture runs once the countdown is over, and the countdown is not in the
# picture: the file is exactly the screen.
source "$(dirname "$0")/lib.bash"
shots=$work/shots
_file_in() { [ -n "$(ls "$1" 2>/dev/null)" ]; }
settings() {
  printf '[Configuration]\nSave Each Capture=1\nSave Each Capture Folder=%s\nCapture Delay=%s\n' \
    "$shots" "$1" >"$work/tolvane.ini"
}

# Long enough that the test's own steps cannot outrun it, even on a busy machine.
# No other window: one that lost the keyboard to the countdown would repaint its frame meanwhile.
settings 10
start_program
hide_main
watch_main
keys ctrl+shift+f
wait_window '^Capture in [0-9]+ s$'
countdown=$found
wait_focus "$countdown"
wait_main_hidden
keys Escape
wait_gone "$countdown" "the countdown"
wait_main_back
[ ! -e "$shots" ] || [ -z "$(ls -A "$shots")" ] || fail "a given-up capture was written: $(ls "$shots")"
keys Escape
wait_exit

settings 1
start_program
hide_main
park_pointer
still_screen "$work/screen.xwd"
capture_by_key ctrl+shift+f
# The window is shown first, then the file is written: wait for it (a hidden temporary name is
# only ever its dot-name, which ls leaves out).
poll _file_in "$shots" || fail "the delayed capture was not written"
files=($(ls "$shots"))
[ ${#files[@]} -eq 1 ] || fail "expected one file, found: ${files[*]:-none}"
pixels screen-part "$shots/${files[0]}" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "the delayed capture is not the screen (the countdown in it?)"
