# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps of the clipboard holder's tests: a work folder and the processes ended with the test,
# its input stream, starting it and waiting for its status line, and whether it has ended or
# detached. The sourcing script sets holder and root (the source folder).
work=$(mktemp -d /tmp/tolvane-holder-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
limit=15
source "$root/tests/support/poll.bash"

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

# The pictures the holder is given, as files and as its input streams in $work: small.* (a PNG
# and a BMP), and large.* (a PNG of 17 MB: larger than the largest request of an X server with
# BIG-REQUESTS, so only INCR carries it, and hundreds of times what a pipe holds).
make_pictures() {
  head -c 1000 /dev/urandom >"$work/small.png"
  head -c 700 /dev/urandom >"$work/small.bmp"
  head -c $((17 * 1024 * 1024 + 5)) /dev/urandom >"$work/large.png"
  { format image/png "$work/small.png" && format image/bmp "$work/small.bmp"; } >"$work/small.stream"
  format image/png "$work/large.png" >"$work/large.stream"
}

# Reading the clipboard with the command "$1 TYPE": each small format's exact bytes, and nothing
# for a type the holder was not given.
check_small_served() {
  "$1" image/png | cmp -s - "$work/small.png" || fail "image/png is not the bytes given"
  "$1" image/bmp | cmp -s - "$work/small.bmp" || fail "image/bmp is not the bytes given"
  "$1" text/plain >/dev/null 2>&1 && fail "a type it was not given was answered"
}

# The same for the large picture, twice.
check_large_served() {
  "$1" image/png | cmp -s - "$work/large.png" || fail "the large image/png is not the bytes given"
  "$1" image/png | cmp -s - "$work/large.png" || fail "the large image/png is not given a second time"
}
