#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window shown and active, a busy machine, a scaled desktop (QT_SCREEN_SCALE_FACTORS=2)
# and a window manager slow to take the window's frame away (held up for 300 ms, longer than any
# fixed pause would be): Full Screen, Active Window (the main window is the active one) and
# Region still show nothing of the main window where it stood.
export QT_SCREEN_SCALE_FACTORS=2
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program

# The screen without the main window, as every picture must show it.
hide_main
park_pointer
still_screen "$work/screen.xwd"
activate "$main_window"
# Where the main window stands (a scaled window may reach past the screen's edge).
read -r mx my mw mh < <(on_screen $(frame_rect "$main_window"))

# Two processes that take every processor (the machine has two) while a capture runs.
hogs=()
start_hogs() {
  local i
  for i in 1 2; do
    (while :; do :; done) &
    hogs+=($!)
    helper_pids+=($!)
  done
}
stop_hogs() {
  kill "${hogs[@]}" 2>/dev/null
  wait "${hogs[@]}" 2>/dev/null
  hogs=()
}

# Holds the fixture's window manager up for 300 ms from now, as a busy one would be.
wm_pid=$(cat "$TOLVANE_XDIR/wm.pid")
hold_up_window_manager() {
  kill -STOP "$wm_pid" || fail "cannot hold the window manager up"
  (sleep 0.3; kill -CONT "$wm_pid") &
}

# Full Screen, three times: the picture is checked where the main window stood.
for round in 1 2 3; do
  activate "$main_window"
  start_hogs
  watch_main
  hold_up_window_manager
  keys ctrl+shift+f
  wait_main_back
  stop_hogs
  save_as "$work/out/full-$round.bmp"
  pixels screen-part "$work/out/full-$round.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" \
    "$mx" "$my" "$mw" "$mh" || fail "round $round: the main window shows in the full-screen picture"
done

# Active Window by its hot key while the main window is the active one: its own rectangle, and
# what lies beneath it.
activate "$main_window"
read -r ax ay aw ah < <(on_screen $(frame_rect "$main_window"))
start_hogs
watch_main
hold_up_window_manager
keys ctrl+shift+a
wait_main_back
stop_hogs
save_as "$work/out/active.bmp"
pixels screen-part "$work/out/active.bmp" "$work/screen.xwd" "$ax" "$ay" "$aw" "$ah" ||
  fail "the main window shows in the active-window picture"

# Region: the frozen screen is grabbed once the window has gone; a rectangle over the main
# window's place shows what lies beneath it.
activate "$main_window"
start_hogs
watch_main
hold_up_window_manager
keys ctrl+shift+r
wait_main_hidden
wait_window '^Region$'
overlay=$found
stop_hogs
wait_focus "$overlay"
# The far corner on the screen's last pixel at most, where the pointer can go.
rx=$mx ry=$my rr=$((mx + mw)) rb=$((my + mh))
((rr > screen_width - 1)) && rr=$((screen_width - 1))
((rb > screen_height - 1)) && rb=$((screen_height - 1))
rw=$((rr - rx)) rh=$((rb - ry))
xdotool mousemove "$rx" "$ry" click 1 mousemove "$rr" "$rb" click 1
wait_gone "$overlay" "the region overlay"
wait_main_back
save_as "$work/out/region.bmp"
pixels screen-part "$work/out/region.bmp" "$work/screen.xwd" "$rx" "$ry" "$rw" "$rh" ||
  fail "the main window shows in the frozen screen of the region overlay"
