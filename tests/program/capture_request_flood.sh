#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fifty Capture calls that reach the running program on the session bus at once run one capture,
# two at most (one under way and one queued), not fifty: requests that arrive while a capture is
# queued or runs are dropped. Counted from the program's capture trace on stderr.
source "$(dirname "$0")/lib.bash"
burst=${TOLVANE_BINARY_DIR:?}/tests/bus_burst
private_session_bus
export TOLVANE_TRACE_CAPTURE=1
start_program
poll _holds_name || fail "the program did not take its name on the session bus"
shown() { grep -c '^capture shown' "$work/out.log"; }

answered=$("$burst" 50 Capture full-screen) || fail "the program did not answer every call: $answered"
_one_shown() { [ "$(shown)" -ge 1 ]; }
poll _one_shown || fail "no capture ran"
# A call that follows the burst is handled only after every capture the burst queued has run (here
# a refused one, which runs nothing).
reply=$(dbus-send --session --print-reply --dest=org.example.Tolvane /org/example/Tolvane \
  org.example.Tolvane.Capture string:none 2>&1)
grep -q InvalidArgs <<<"$reply" || fail "the program did not answer: $reply"
wait_focus "$main_window"
(($(shown) <= 2)) || fail "the burst ran $(shown) captures"
