# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the clipboard holder's tests: its input stream, starting it and waiting for its
# status line, and whether it has ended or detached. The sourcing script sets holder, work, pids
# and fail, and sources tests/support/poll.bash.

# A format of the holder's input: MIME type $1, the bytes of file $2.
format() { printf '%s\n%d\n' "$1" "$(stat -c %s "$2")" && cat "$2"; }

# Starts the holder (with the arguments after $1) on the stream in file $1 and waits for its status
# line; sets holder_pid.
start_holder() {
  local stream=$1
  shift
  : >"$work/status"
  "$holder" "$@" <"$stream" >"$work/status" 2>&1 &
  holder_pid=$!
  pids+=("$holder_pid")
  poll grep -q . "$work/status" || fail "the holder said nothing"
}

# The holder has ended (it is this script's child: a zombie counts as ended).
_holder_gone() {
  local state
  state=$(ps -o stat= -p "$holder_pid" 2>/dev/null)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

# Detached: a session of its own, and nothing left of the terminal it was started from.
check_detached() {
  [ "$(ps -o sid= -p "$holder_pid" | tr -d ' ')" = "$holder_pid" ] || fail "the holder is in its starter's session"
  local fd
  for fd in 0 1 2; do
    [ "$(readlink "/proc/$holder_pid/fd/$fd")" = /dev/null ] || fail "the holder keeps its fd $fd open"
  done
}
