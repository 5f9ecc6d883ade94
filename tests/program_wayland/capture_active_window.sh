#!/usr/bin/env bash
# Capture > Active Window natively on sway: with another program's window focused (floating, at a
# known place over the program's main window), "tolvane --capture active-window" saves exactly
# that window's rectangle of the screen, as grim sees it, and never the program's own window.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
"$known_window" >"$work/known.log" 2>&1 &
known_pid=$!
helper_pids+=("$known_pid")
poll grep -qx shown "$work/known.log" || fail "the known window did not show: $(cat "$work/known.log")"
swaymsg -q "[pid=$known_pid] floating enable, move position 210 130" ||
  fail "sway cannot place the known window"
_known_placed() {
  views | awk -v pid="$known_pid" '$1 == pid && $2 == 1 && $4 == 210 && $5 == 130 && $6 == 320 && $7 == 200' | grep -q .
}
poll _known_placed || fail "the known window is not focused at 210,130 320x200: $(views | tr '\n' ';')"
# Drawn at its place on the screen, over the main window.
_known_drawn() {
  grim -t ppm "$work/screen.ppm" && pixels known-window "$work/screen.ppm" 210 130 320 200 >/dev/null 2>&1
}
poll _known_drawn || fail "the known window is not drawn at its place"
capture_from_outside active-window
wait_shown 1
save_as "$work/out/active.bmp"
pixels picture-part "$work/out/active.bmp" "$work/screen.ppm" 210 130 320 200 ||
  fail "the saved picture is not the known window's rectangle of the screen"
