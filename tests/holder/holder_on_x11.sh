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
source "$root/tests/holder/holder.bash"
source "$root/tests/support/clipboard_manager.bash"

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
make_pictures

# A small picture in two formats.
start_holder "$work/small.stream"
grep -qx held "$work/status" || fail "the holder did not hold the clipboard: $(cat "$work/status")"
[ "$(clip TARGETS | tr '\n' ' ')" = "TARGETS TIMESTAMP image/png image/bmp " ] ||
  fail "TARGETS lists $(clip TARGETS | tr '\n' ' ')"
check_small_served clip
check_detached
# Another program's copy ends it.
printf x | xclip -quiet -selection clipboard >/dev/null 2>&1 &
pids+=("$!")
poll _holder_gone || fail "the holder did not end when another program copied"
kill "$!" 2>/dev/null

# A large picture, in INCR pieces; the holder ends with the X server.
start_holder "$work/large.stream"
grep -qx held "$work/status" || fail "the holder did not hold the large picture: $(cat "$work/status")"
check_large_served clip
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
