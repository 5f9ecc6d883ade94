#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors side by side on an X server of this test's own: the region overlay covers both,
# a rectangle marked on the second monitor is exactly that part of the screen, and the active
# window on the second monitor is captured whole.
here=$(cd "$(dirname "$0")" && pwd)
own=$(mktemp -d /tmp/tolvane-monitors-XXXXXX)
XSERVER_SCREEN=2560x800x24 bash "$here/../support/xserver.sh" start "$own" >/dev/null ||
  { echo "FAIL: the two-monitor X server did not start"; exit 1; }
export TOLVANE_XDIR=$own
source "$here/lib.bash"
trap 'cleanup; bash "$here/../support/xserver.sh" stop "$own" >/dev/null; rm -rf "$own"' EXIT
xrandr --setmonitor Left 1280/338x800/211+0+0 screen >/dev/null || fail "cannot make the left monitor"
xrandr --setmonitor Right 1280/338x800/211+1280+0 none >/dev/null || fail "cannot make the right monitor"
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || fail "not two monitors: $(xrandr --listmonitors)"
mkdir -p "$work/out"
start_program

# On the right monitor, away from the main window.
left=1500 top=300 right=1720 bottom=470
hide_main
capture_region_by_clicks "$left" "$top" "$right" "$bottom" "$work/out/right.bmp" \
  "$left" "$top" $((right - left)) $((bottom - top))

# Outside the window manager's care the overlay still takes the keyboard: Esc gives it up.
open_overlay
keys Escape
wait_gone "$overlay" "the region overlay (after Esc)"
wait_main_back

# The active window on the right monitor.
start_logo 240x160+1700+420
activate "$logo_window"
park_pointer
read -r lx ly lw lh < <(frame_rect "$logo_window")
[ "$lx" -ge 1280 ] || fail "xlogo is not on the right monitor: $lx $ly $lw $lh"
still_screen "$work/screen.xwd"
capture_by_key ctrl+shift+a
save_as "$work/out/active.bmp"
pixels screen-part "$work/out/active.bmp" "$work/screen.xwd" "$lx" "$ly" "$lw" "$lh" ||
  fail "the saved picture is not the active window on the right monitor"
