#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Capture > Full Screen natively on Wayland, then File > Save As to a BMP path: the file is exactly
# grim's picture of the screen, without the program's own window (which covers the whole output
# while it is shown).
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"
screen_picture "$work/screen.ppm"
start_program
keys -M alt c -m alt -k Return
wait_shown 1
save_as "$work/out/full.bmp"
pixels same-pixels "$work/screen.ppm" "$work/out/full.bmp" || fail "the saved picture is not the screen"
