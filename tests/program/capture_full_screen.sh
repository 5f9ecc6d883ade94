#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl+Shift+F while another program's window is active, then File > Save As to a typed BMP path:
# the file holds exactly the screen, and never the program's own window.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo

# With the main window minimised and xlogo active, the screen shows exactly what the capture will
# grab: the capture hides the main window anyway, and the hot key goes to the program without
# activating anything.
hide_main
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
capture_by_key ctrl+shift+f
save_as "$work/out/full.bmp"
pixels screen-part "$work/out/full.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "the saved picture is not the screen"

# Again with the main window shown and active: the capture takes it off the screen first, so
# where it stood the picture shows what lies beneath it (nothing but the screen's background,
# as in the first dump).
# Where the main window stands (a scaled window may reach past the screen's edge).
read -r mx my mw mh < <(on_screen $(frame_rect "$main_window"))
capture_by_key ctrl+shift+f
save_as "$work/out/shown.bmp"
pixels screen-part "$work/out/shown.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" "$mx" "$my" "$mw" "$mh" ||
  fail "the main window's own place in the picture is not what lies beneath it"
