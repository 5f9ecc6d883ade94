#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A capture that was never saved outlives the program: capture, Esc, start again, and
# File > Recent Captures > the first entry brings back the very picture, the kept file being the
# PNG the program itself writes of it.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/bmp" "$work/png"
start_program
start_logo
hide_main
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
capture_by_key ctrl+shift+f
# Esc ends the program at once; the capture is written by then, or while it ends.
focus_main
keys Escape
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"

mapfile -t kept < <(find "$XDG_STATE_HOME" -name '*.png' -not -path '*/.thumbnails/*')
[ "${#kept[@]}" -eq 1 ] || fail "the state folder holds ${#kept[@]} captures: ${kept[*]}"
[[ ${kept[0]} =~ /captures/[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.[0-9]{3}\.png$ ]] ||
  fail "the capture is kept as ${kept[0]}"
# Nothing but the capture and its thumbnail: no temporary file left behind.
leftovers=$(find "$XDG_STATE_HOME" -type f | grep -v -e '\.png$' || true)
[ -z "$leftovers" ] || fail "files left beside the capture: $leftovers"

start_program
focus_main
keys alt+f c 1
save_as "$work/bmp/again.bmp"
pixels screen-part "$work/bmp/again.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "the picture the menu opened is not the screen that was captured"
save_as "$work/png/again.png"
cmp -s "$work/png/again.png" "${kept[0]}" ||
  fail "the kept file is not the PNG the program writes of the picture"
