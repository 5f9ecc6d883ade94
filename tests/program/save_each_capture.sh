#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save Each Capture on, with its folder missing and a name pattern that two captures share: the
# folder is made, and the two captures are written at once to two files of their own (the second
# numbered), each exactly the screen. No dialog opens.
source "$(dirname "$0")/lib.bash"
shots=$work/shots/made
printf '[Configuration]\nSave Each Capture=1\nSave Each Capture Folder=%s\nSave Each Capture Name=shot_%%Y-%%m-%%d.png\n' \
  "$shots" >"$work/tolvane.ini"
_two_files() { [ "$(ls "$shots" | wc -l)" -ge 2 ]; }
start_program
# Minimised, with no other window to take the keyboard: the screen stays as dumped until the grab.
hide_main
park_pointer
still_screen "$work/screen.xwd"
day=$(date +%Y-%m-%d)
capture_by_key ctrl+shift+f
poll test -s "$shots/shot_$day.png" || fail "the first capture was not written"
capture_by_key ctrl+shift+f
# The window is shown before the file is written.
poll _two_files || fail "the second capture was not written: $(ls "$shots")"

files=($(ls "$shots"))
[ ${#files[@]} -eq 2 ] || fail "expected two files, found: ${files[*]:-none}"
# The second shares the first's name and is numbered (unless the day turned between the two).
[ -e "$shots/shot_${day}_2.png" ] || [ "$(date +%Y-%m-%d)" != "$day" ] ||
  fail "the second capture is not numbered: ${files[*]}"
for f in "${files[@]}"; do
  pixels screen-part "$shots/$f" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
    fail "$f is not the screen"
done
cmp -s "$shots/${files[0]}" "$shots/${files[1]}" || fail "the two files differ though the screen did not"
[ -z "$(program_windows '.' | grep -vx "$main_window")" ] || fail "a window other than the main one opened"
