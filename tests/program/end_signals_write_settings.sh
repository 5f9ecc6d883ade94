#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, the end of the session) end the program
# as closing it does: it ends with 0, and the settings file holds the size the window had then,
# also when a box is up.
source "$(dirname "$0")/lib.bash"
width=520
for signal in TERM INT HUP; do
  printf '[Configuration]\nForm Left=100\nForm Top=80\nForm Width=640\nForm Height=450\n' >"$work/tolvane.ini"
  start_program
  # A size of this run's own, as a drag of the frame's corner would give.
  xdotool windowsize --sync "$main_window" "$width" 360
  _resized() {
    read -r _ _ w h < <(frame_rect "$main_window")
    [ "$w" != 640 ] && [ "$h" != 450 ]
  }
  poll _resized || fail "the window was not resized"
  read -r _ _ w h < <(frame_rect "$main_window")
  kill -s "$signal" "$app_pid"
  wait_exit 10
  [ "$exit_code" -eq 0 ] || fail "SIG$signal: exit code $exit_code"
  grep -qx "Form Width=$w" "$work/tolvane.ini" && grep -qx "Form Height=$h" "$work/tolvane.ini" ||
    fail "SIG$signal: expected the frame's $w x $h in the settings file: $(tr '\n' ' ' <"$work/tolvane.ini")"
  width=$((width + 10))
done

# A signal while a box is up (here the start-up box about a hot key another client holds): the box
# is given up and the program still ends, rather than living on behind the box.
hold_keys f
start_program
wait_dialog '^Tolvane 1\.0$'
kill -s TERM "$app_pid"
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "SIGTERM with the start-up box up: exit code $exit_code"
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null || true
