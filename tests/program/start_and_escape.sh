#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program starts under X, maps its window titled "Tolvane 1.0", and Esc ends it with 0.
source "$(dirname "$0")/lib.bash"
start_program
focus_main
keys Escape
wait_exit 10
[ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
[ -f "$work/tolvane.ini" ] || fail "no settings file written beside the program"
grep -q '^Language=English' "$work/tolvane.ini" || fail "settings file lacks the language: $(cat "$work/tolvane.ini")"
