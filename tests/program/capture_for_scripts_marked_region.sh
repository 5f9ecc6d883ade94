#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "tolvane --capture region --output FILE" without --region shows the overlay over the frozen
# screen in its own process: the rectangle marked there is written, and the status is 0; Esc gives
# up, with a message and status 1, and writes nothing.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_logo
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
left=900 top=520 right=1150 bottom=700

# Starts the capture into $1 and waits for its overlay, which must cover the screen and take the
# keyboard; sets overlay.
start_marking() {
  launch_program --capture region --output "$1"
  wait_window '^Region$'
  overlay=$found
  [ "$(frame_rect "$overlay")" = "0 0 $screen_width $screen_height" ] ||
    fail "the overlay covers $(frame_rect "$overlay"), not the whole screen"
  wait_focus "$overlay"
}

start_marking "$work/out/marked.bmp"
xdotool mousemove "$left" "$top" click 1 mousemove "$right" "$bottom" click 1
wait_exit 15
[ "$exit_code" -eq 0 ] || fail "status $exit_code after marking: $(cat "$work/out.log")"
! grep -q '^tolvane:' "$work/out.log" || fail "the capture said: $(cat "$work/out.log")"
pixels screen-part "$work/out/marked.bmp" "$work/screen.xwd" "$left" "$top" $((right - left)) $((bottom - top)) ||
  fail "the file is not the marked rectangle of the screen"

start_marking "$work/out/given-up.bmp"
keys Escape
wait_exit 15
[ "$exit_code" -eq 1 ] || fail "status $exit_code after Esc: $(cat "$work/out.log")"
grep -qF "the region was not marked" "$work/out.log" || fail "no message after Esc: $(cat "$work/out.log")"
[ ! -e "$work/out/given-up.bmp" ] || fail "Esc wrote a file"
