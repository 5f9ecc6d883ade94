#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# With no display at all: --help and --version print on standard output and end with 0; a
# mistake says on standard error what is wrong and which capture kinds there are, and ends with 2.
# Nothing reaches the other stream.
source "$(dirname "$0")/lib.bash"

# arguments | status | the stream that speaks | a line it must hold (fixed text)
while IFS='|' read -r arguments want speaks text; do
  read -ra words <<<"$arguments"
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" "${words[@]}") \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  silent=$([ "$speaks" = stdout ] && echo stderr || echo stdout)
  [ "$status" -eq "$want" ] || fail "tolvane $arguments: status $status, expected $want: $(cat "$work/stderr")"
  grep -qxF -- "$text" "$work/$speaks" || fail "tolvane $arguments: no line '$text' in: $(cat "$work/$speaks")"
  [ ! -s "$work/$silent" ] || fail "tolvane $arguments wrote on $silent: $(cat "$work/$silent")"
done <<'TABLE'
--help|0|stdout|Usage: tolvane [--new-window] [--capture KIND] [--help] [--version] [FILE]
-h|0|stdout|                    all-screens    every monitor
--version|0|stdout|Tolvane 1.0
--capture bogus|2|stderr|A capture kind is full-screen, active-window, region or all-screens.
--capture|2|stderr|tolvane: --capture needs a capture kind
--frobnicate|2|stderr|tolvane: unknown option "--frobnicate"
TABLE
