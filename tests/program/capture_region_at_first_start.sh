#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "tolvane --capture region" with no copy running, without a session bus and then with one: the
# process becomes the program and, once it is ready, shows the overlay over the whole screen;
# Esc brings its main window back. On the bus it holds the program's name, so that a second
# "tolvane --capture region" shows the overlay in it again.
source "$(dirname "$0")/lib.bash"

# Waits for the overlay of the program, checks it covers the screen and gives it up with Esc.
overlay_then_escape() {
  wait_window '^Region$'
  local overlay=$found
  [ "$(frame_rect "$overlay")" = "0 0 $screen_width $screen_height" ] ||
    fail "the overlay covers $(frame_rect "$overlay"), not the whole screen"
  wait_focus "$overlay"
  keys Escape
  wait_gone "$overlay" "the region overlay (after Esc)"
  main_window=""
  poll _main_shown || fail "the main window did not come back after Esc"
}

for bus in none private; do
  [ "$bus" = private ] && private_session_bus
  park_pointer
  launch_program --capture region
  overlay_then_escape
  if [ "$bus" = private ]; then
    poll _holds_name || fail "the program did not take its name on the session bus"
    (cd "$root" && exec timeout 30 "$exe" --capture region) >"$work/second.log" 2>&1 ||
      fail "the second process ended with $?: $(cat "$work/second.log")"
    overlay_then_escape
  fi
  wait_focus "$main_window"
  keys Escape
  wait_exit 10
  [ "$exit_code" -eq 0 ] || fail "the program ($bus session bus) ended with $exit_code: $(cat "$work/out.log")"
done
