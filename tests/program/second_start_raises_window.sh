#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A second plain "tolvane" while one runs brings the running window to the front, minimised or
# behind another window, and ends at once with 0 without a window of its own (which would come
# with boxes saying that its own hot keys are held by another program). "tolvane --new-window"
# opens a second window as before.
source "$(dirname "$0")/lib.bash"
private_session_bus
start_program
poll _holds_name || fail "the program did not take its name on the session bus"
start_logo

# Whether window $1 lies above window $2 in the window manager's stacking order.
_above() {
  local w i=0 ia=0 ib=0
  for w in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ','); do
    i=$((i + 1))
    [ $((w)) -eq $(($1)) ] && ia=$i
    [ $((w)) -eq $(($2)) ] && ib=$i
  done
  [ "$ia" -gt 0 ] && [ "$ib" -gt 0 ] && [ "$ia" -gt "$ib" ]
}

second_start() {
  local status
  (cd "$root" && exec timeout 30 "$exe") >"$work/second.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the second start ended with $status: $(cat "$work/second.log")"
}

# Behind another window.
activate "$logo_window"
poll _above "$logo_window" "$main_window" || fail "the logo did not come over the main window"
second_start
wait_focus "$main_window"
poll _above "$main_window" "$logo_window" || fail "the main window has the keyboard but stays behind"

# Minimised.
hide_main
second_start
poll _shown "$main_window" || fail "the minimised main window was not brought back"
wait_focus "$main_window"
shown=$(xdotool search --all --onlyvisible --name '^Tolvane 1\.0$' 2>/dev/null)
[ "$(wc -l <<<"$shown")" -eq 1 ] ||
  fail "more than one window titled Tolvane 1.0 is shown:$(for w in $shown; do
    echo; xwininfo -id "$w" | grep -E 'xwininfo|Absolute|Width|Height|Map State'
    xprop -id "$w" _NET_WM_PID WM_CLASS _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR; done)"

# --new-window: a copy of its own, with its own window.
(cd "$root" && exec "$exe" --new-window) >"$work/third.log" 2>&1 &
third_pid=$!
helper_pids+=("$third_pid")
_third_window() { xdotool search --all --onlyvisible --pid "$third_pid" --name '^Tolvane 1\.0$' 2>/dev/null | grep -q .; }
poll _third_window || fail "tolvane --new-window opened no window: $(cat "$work/third.log")"
kill -0 "$app_pid" || fail "the first copy ended"
