#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Active Window on a Wayland desktop that tells no program which window is in front (no
# i3-compatible IPC, as on GNOME and KDE Plasma): the desktop portal's interactive screenshot lets
# the user pick the window (here the stand-in portal picks the known window's rectangle), and the
# saved picture is exactly that window.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
show_known_window 210 130
start_stand_in_portal --picked "210,130 320x200"
program_env=(-u SWAYSOCK)
start_program --no-box
swaymsg -q "[pid=$known_pid] focus" || fail "cannot focus the known window"
capture_from_outside active-window
wait_shown 1
grep -qx "screenshot interactive" "$work/portal.log" ||
  fail "the portal was not asked to let the user pick: $(cat "$work/portal.log")"
save_as "$work/out/active.bmp"
pixels known-window "$work/out/active.bmp" 0 0 320 200 || fail "the saved picture is not the known window"
pixels picture-part "$work/out/active.bmp" "$work/known-screen.ppm" 210 130 320 200 ||
  fail "the saved picture is not the known window's rectangle of the screen"
