#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Active Window natively on sway: with another program's window focused (floating, at a
# known place over the program's main window), "tolvane --capture active-window" saves exactly
# that window's rectangle of the screen and never the program's own window.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
show_known_window 210 130
capture_from_outside active-window
wait_shown 1
save_as "$work/out/active.bmp"
pixels picture-part "$work/out/active.bmp" "$work/known-screen.ppm" 210 130 320 200 ||
  fail "the saved picture is not the known window's rectangle of the screen"
