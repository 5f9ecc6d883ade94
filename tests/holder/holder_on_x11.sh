#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard holder on an X server of its own: it serves each format's exact bytes (a small one
# in one piece, one larger than any request in INCR pieces) and lists them in TARGETS; it detaches
# from the program's terminal and session; it ends when another program copies, or when the X
# server goes away; and where a clipboard manager runs it leaves the clipboard alone.
#   holder_on_x11.sh HOLDER SOURCE_DIR
set -u
holder=${1:?path of the clipboard holder}
root=${2:?source folder}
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
source "$root/tests/support/clipboard_manager.bash"
source "$root/tests/holder/holder.bash"

start_server() {
  exec 3>"$work/displayfd"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 64x64x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  exec 3>&-
  poll grep -q '[0-9]' "$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(tr -dc '0-9' <"$work/displayfd")
  export DISPLAY
}

clip() { xclip -selection clipboard -o -t "$1"; }

start_server
head -c 1000 /dev/urandom >"$work/small.png"
head -c 700 /dev/urandom >"$work/small.bmp"
# Larger than the largest request of a server with BIG-REQUESTS (16 MB): only INCR carries it.
head -c $((17 * 1024 * 1024 + 5)) /dev/urandom >"$work/large.png"
{ format image/png "$work/small.png" && format image/bmp "$work/small.bmp"; } >"$work/small.stream"
format image/png "$work/large.png" >"$work/large.stream"

# A small picture in two formats.
start_holder "$work/small.stream"
grep -qx held "$work/status" || fail "the holder did not hold the clipboard: $(cat "$work/status")"
[ "$(clip TARGETS | tr '\n' ' ')" = "TARGETS TIMESTAMP image/png image/bmp " ] ||
  fail "TARGETS lists $(clip TARGETS | tr '\n' ' ')"
clip image/png | cmp -s - "$work/small.png" || fail "image/png is not the bytes given"
clip image/bmp | cmp -s - "$work/small.bmp" || fail "image/bmp is not the bytes given"
clip text/plain >/dev/null 2>&1 && fail "a target it was not given was answered"
check_detached
# Another program's copy ends it.
printf x | xclip -quiet -selection clipboard >/dev/null 2>&1 &
pids+=("$!")
poll _holder_gone || fail "the holder did not end when another program copied"
kill "$!" 2>/dev/null

# A large picture, in INCR pieces; the holder ends with the X server.
start_holder "$work/large.stream"
grep -qx held "$work/status" || fail "the holder did not hold the large picture: $(cat "$work/status")"
clip image/png | cmp -s - "$work/large.png" || fail "the large image/png is not the bytes given"
clip image/png | cmp -s - "$work/large.png" || fail "the large image/png is not given a second time"
kill "$xvfb_pid"
poll _holder_gone || fail "the holder did not end with the X server"

# Where a clipboard manager runs, the holder says so and takes nothing: the toolkit hands the copy
# over to the manager itself.
start_server
start_clipboard_manager "$work/saved"
pids+=("$manager_pid")
start_holder "$work/small.stream"
grep -qx manager "$work/status" || fail "the holder did not leave the copy to the manager: $(cat "$work/status")"
poll _holder_gone || fail "the holder did not end beside a manager"
clip TARGETS >/dev/null 2>&1 && fail "the holder took the clipboard beside a manager"
exit 0
