#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With the program running natively on Wayland, "tolvane --capture full-screen" from another
# process takes the capture in the running copy, which then holds exactly grim's picture of the
# screen; the second process ends at once with 0. Both start as from a desktop's launcher, with no
# platform named: Qt finds the Wayland session by itself.
source "$(dirname "$0")/lib.bash"
unset QT_QPA_PLATFORM
mkdir -p "$work/out"
screen_picture "$work/screen.ppm"
start_program
capture_from_outside full-screen
wait_shown 1
save_as "$work/out/full.bmp"
pixels same-pixels "$work/screen.ppm" "$work/out/full.bmp" || fail "the saved picture is not the screen"
