#!/usr/bin/env bash
# Ctrl+Shift+R, then two clicks on the frozen screen: the saved picture holds exactly that
# rectangle of the screen, without the selection frame, the magnifier or the size label, and
# clicking the corners in the other order gives the same picture.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo

# A rectangle over part of xlogo's frame and picture and part of the empty screen.
left=900 top=520 right=1150 bottom=700

# Clicks the two corners $1,$2 and $3,$4 on the overlay after Ctrl+Shift+R; saves to $5.
capture_region() {
  hide_main
  activate "$logo_window"
  park_pointer
  still_screen "$work/screen.xwd"
  watch_main
  keys ctrl+shift+r
  wait_main_hidden
  wait_window '^Region$'
  local overlay=$found
  [ "$(frame_rect "$overlay")" = "0 0 $screen_width $screen_height" ] ||
    fail "the overlay covers $(frame_rect "$overlay"), not the whole screen"
  xdotool mousemove "$1" "$2" click 1 mousemove "$3" "$4" click 1
  wait_gone "$overlay" "the region overlay"
  wait_main_back
  save_as "$5"
  pixels screen-part "$5" "$work/screen.xwd" "$left" "$top" $((right - left)) $((bottom - top)) ||
    fail "the saved picture is not the marked rectangle of the screen"
}

capture_region "$left" "$top" "$right" "$bottom" "$work/out/forward.bmp"
capture_region "$right" "$bottom" "$left" "$top" "$work/out/backward.bmp"
