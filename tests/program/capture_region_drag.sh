#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+Shift+R, then the button pressed at one corner, the pointer dragged in steps and released
# at the other: the saved picture holds exactly that rectangle of the screen, in either direction.
# While the button is held the overlay shows the rectangle as the screen is and the screen around
# it at half brightness.
# With TOLVANE_OVERLAY_SHOT=FILE.png the overlay as it shows during the first drag is saved there.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo

# A rectangle over part of xlogo's frame and picture and part of the empty screen.
left=900 top=520 right=1150 bottom=700
width=$((right - left)) height=$((bottom - top))

# The overlay's dump shows, while the drag holds, the rectangle's inside away from the frame and
# the size label as the screen is, and strips left and right of it dimmed.
_drag_shown() {
  xwd -id "$overlay" -silent >"$work/overlay.xwd" 2>/dev/null || return 1
  pixels same-screen-part "$work/overlay.xwd" "$work/screen.xwd" \
    $((left + 1)) $((top + 1)) $((width / 2 - 2)) $((height / 2 - 2)) >/dev/null &&
    pixels dimmed-screen-part "$work/overlay.xwd" "$work/screen.xwd" \
      $((left - 40)) "$top" 30 "$height" >/dev/null &&
    pixels dimmed-screen-part "$work/overlay.xwd" "$work/screen.xwd" \
      $((right + 10)) "$top" 30 "$height" >/dev/null
}

# Presses at $1,$2, moves to $3,$4 in ten steps and releases there.
mark_by_drag() {
  local i
  xdotool mousemove "$1" "$2" mousedown 1
  for ((i = 1; i <= 10; i++)); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10))
  done
  if [ "$1" = "$left" ]; then
    poll _drag_shown || {
      pixels same-screen-part "$work/overlay.xwd" "$work/screen.xwd" \
        $((left + 1)) $((top + 1)) $((width / 2 - 2)) $((height / 2 - 2))
      pixels dimmed-screen-part "$work/overlay.xwd" "$work/screen.xwd" \
        $((left - 40)) "$top" 30 "$height"
      fail "while dragging, the overlay does not show the rectangle lit and the rest dimmed"
    }
    [ -z "${TOLVANE_OVERLAY_SHOT:-}" ] || pixels png-of-xwd "$work/overlay.xwd" "$TOLVANE_OVERLAY_SHOT"
  fi
  xdotool mouseup 1
}

capture_region() {
  hide_main
  activate "$logo_window"
  capture_region_marked_by mark_by_drag "$@" "$left" "$top" "$width" "$height"
}

capture_region "$left" "$top" "$right" "$bottom" "$work/out/forward.bmp"
capture_region "$right" "$top" "$left" "$bottom" "$work/out/backward.bmp"
