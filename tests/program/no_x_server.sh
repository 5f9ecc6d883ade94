#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With DISPLAY naming a display where no server runs, the program says so in one sentence and
# ends with status 1 (the toolkit alone would abort).
source "$(dirname "$0")/lib.bash"
# A display number no server uses: the socket for it does not exist.
n=900
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
set +e
(cd "$work" && DISPLAY=":$n" QT_QPA_PLATFORM= timeout 20 "$exe") >"$work/out.log" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status, expected 1: $(cat "$work/out.log")"
[ "$(wc -l <"$work/out.log")" -eq 1 ] || fail "more than one line: $(cat "$work/out.log")"
grep -q "cannot reach the X display \":$n\"" "$work/out.log" || fail "unclear message: $(cat "$work/out.log")"
