#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Esc closes the main window whatever took the keyboard before: here the menu bar (a menu opened
# and closed with Esc) and a tool button (the Open dialog it opened, cancelled with Esc).
source "$(dirname "$0")/lib.bash"
start_program
focus_main
keys alt+f Escape
# The Open tool button: the first button of the tool bar, below the menu bar.
xdotool mousemove --window "$main_window" 12 40 click 1
wait_window '^Open$'
dialog=$found
wait_focus "$dialog"
keys Escape
wait_gone "$dialog" "the Open dialog"
wait_focus "$main_window"
keys Escape
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
