#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop portal that is stopped (SIGSTOP), or that takes the screenshot's request and leaves the
# session bus before answering, does not freeze the program: while its capture waits, the program
# answers on the bus (and drops the capture asked for meanwhile); the capture then fails with a box
# within seconds, and the window comes back with the keyboard. Nor does the wait hold up the end: a
# termination signal while the portal holds the request ends the program at once.
source "$(dirname "$0")/lib.bash"
start_stand_in_portal
start_program --no-box
_bound_three() { [ "$(grep -c '^bound ' "$work/portal.log")" -eq 3 ]; }
poll _bound_three || fail "the program did not bind its shortcuts: $(cat "$work/portal.log")"

_program_views() { views | awk -v pid="$app_pid" '$1 == pid' | wc -l; }
_window_gone() { [ "$(_program_views)" -eq 0 ]; }
_box_up() { [ "$(_program_views)" -eq 2 ]; }
_one_view() { [ "$(_program_views)" -eq 1 ]; }
# The program answers a method call on the session bus within three seconds (another capture,
# which the gate drops while one runs).
_bus_answers() {
  timeout 5 dbus-send --session --print-reply --reply-timeout=3000 --dest=org.example.Tolvane \
    /org/example/Tolvane org.example.Tolvane.Capture string:full-screen >/dev/null 2>&1
}
# The capture's window is off the screen, and the program answers on the bus meanwhile.
_waits_answering() {
  poll _window_gone || fail "the main window was not hidden for the capture"
  _bus_answers || fail "the program did not answer on the session bus while the portal was stuck"
}
# A box about the failed capture comes within $1 seconds of $2 (SECONDS); Enter closes it and the
# main window has the keyboard again.
_box_within() {
  limit=$(($1 + 5)) poll _box_up || fail "no box about the failed capture: $(views | tr '\n' ';')"
  ((SECONDS - $2 <= $1)) || fail "the capture failed only after $((SECONDS - $2)) s"
  keys -k Return
  poll _one_view || fail "the box did not close"
  wait_focused 'Tolvane 1.0'
}

# Stopped: the request is never taken.
kill -STOP "$portal_pid"
start=$SECONDS
capture_from_outside full-screen
_waits_answering
_box_within 15 "$start"
kill -CONT "$portal_pid"
# Woken, the portal takes the request it was sent.
poll grep -qx screenshot "$work/portal.log" || fail "the portal never saw the request"
kill "$portal_pid"

# Leaving the bus after taking the request.
restart_stand_in_portal --hold
capture_from_outside full-screen
poll grep -qx 'screenshot held' "$work/portal.log" || fail "the portal got no request: $(cat "$work/portal.log")"
_waits_answering
start=$SECONDS
kill "$portal_pid"
_box_within 5 "$start"
[ "$(grep -c '^screenshot' "$work/portal.log")" -eq 1 ] || fail "more than one request: $(cat "$work/portal.log")"
[ "$(shown_count)" -eq 0 ] || fail "a capture was shown"

# Ended while the portal holds the request: the wait is no loop of its own that the end would have
# to get out of.
restart_stand_in_portal --hold
capture_from_outside full-screen
poll grep -qx 'screenshot held' "$work/portal.log" || fail "the portal got no request: $(cat "$work/portal.log")"
poll _window_gone || fail "the main window was not hidden for the capture"
_ended() { [ ! -e "/proc/$app_pid" ] || grep -q '^State:[[:space:]]*Z' "/proc/$app_pid/status"; }
kill -TERM "$app_pid"
limit=5 poll _ended || fail "the program did not end while the portal held its request"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with $status"
