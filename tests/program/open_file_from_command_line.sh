#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "tolvane FILE" with no copy running opens FILE in the window it starts. With that copy running,
# "tolvane FILE" (a name relative to another folder) opens the file in the running window and ends
# at once with 0; a file that cannot be read is named in the running window's error box, which
# leaves the picture as it was. Save As through its short-cut, Ctrl+Shift+S, writes what the window
# holds.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/first" "$work/second" "$work/out1" "$work/out2" "$work/out3"
pixels make-bmp "$work/first/a.bmp" 61 40 9
pixels make-bmp "$work/second/b.bmp" 37 52 4
private_session_bus

start_program "$work/first/a.bmp"
poll _holds_name || fail "the program did not take its name on the session bus"

save_by_key() {
  focus_main
  keys ctrl+shift+s
  file_dialog 'Save As' "$1"
  poll test -s "$1" || fail "Save As wrote no $1"
}
save_by_key "$work/out1/a.bmp"
cmp -s "$work/first/a.bmp" "$work/out1/a.bmp" || fail "the window does not hold the file it was started with"

# The second start names the file relative to its own working folder.
second_start() {
  local status
  (cd "$work/second" && exec timeout 30 "$exe" "$1") >"$work/second.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "tolvane $1 with a copy running ended with $status: $(cat "$work/second.log")"
}
second_start b.bmp
kill -0 "$app_pid" || fail "the running copy ended"
[ "$(program_windows '^Tolvane 1\.0$' | wc -l)" -eq 1 ] || fail "a second window was opened"
wait_focus "$main_window"
save_by_key "$work/out2/b.bmp"
cmp -s "$work/second/b.bmp" "$work/out2/b.bmp" || fail "the running window did not open the file"

# A file that is not there: the running window says so and keeps its picture.
second_start missing.png
wait_dialog '^Tolvane 1\.0$'
box=$found
wait_focus "$box"
keys Return
wait_gone "$box" "the error box"
save_by_key "$work/out3/b.bmp"
cmp -s "$work/second/b.bmp" "$work/out3/b.bmp" || fail "a file that could not be read changed the picture"
