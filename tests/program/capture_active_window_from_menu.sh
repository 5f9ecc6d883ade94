#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Active Window chosen in the main window takes the window that was active before the
# main window (xlogo here), not the main window's own place.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
start_program
start_logo

hide_main
activate "$logo_window"
park_pointer
still_screen "$work/screen.xwd"
read -r lx ly lw lh < <(frame_rect "$logo_window")
# xlogo's own pixels, inside the frame whose colours follow the focus.
read -r cx cy cw ch < <(xwininfo -id "$logo_window" | awk '/Absolute upper-left X/{x=$NF}
  /Absolute upper-left Y/{y=$NF} /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}')

focus_main
watch_main
keys alt+c Down Return # Capture > Active Window
wait_main_back
save_as "$work/out/active.bmp"
pixels screen-part "$work/out/active.bmp" "$work/screen.xwd" "$lx" "$ly" "$lw" "$lh" "$cx" "$cy" "$cw" "$ch" ||
  fail "the picture is not xlogo's window"
