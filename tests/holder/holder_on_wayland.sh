#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard holder on Wayland, inside tests/support/wayland_session.sh (headless sway, which
# offers data control), read by wl-paste: it offers exactly the formats given and serves each one's
# bytes, a picture far larger than a pipe too, and a reader that stops reading holds up no other;
# it detaches from the program's terminal and session; it ends when another program copies, or
# when the compositor goes away.
#   holder_on_wayland.sh HOLDER SOURCE_DIR
set -u
holder=${1:?path of the clipboard holder}
root=${2:?source folder}
[ -n "${WAYLAND_DISPLAY:-}" ] ||
  { echo "FAIL: not inside the Wayland session (run through tests/support/wayland_session.sh)"; exit 1; }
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
source "$root/tests/holder/holder.bash"

paste_type() { wl-paste -n -t "$1"; }

head -c 1000 /dev/urandom >"$work/small.png"
head -c 700 /dev/urandom >"$work/small.bmp"
# Hundreds of times what a pipe holds.
head -c $((17 * 1024 * 1024 + 5)) /dev/urandom >"$work/large.png"
{ format image/png "$work/small.png" && format image/bmp "$work/small.bmp"; } >"$work/small.stream"
format image/png "$work/large.png" >"$work/large.stream"

# A small picture in two formats.
start_holder "$work/small.stream" --wayland
grep -qx held "$work/status" || fail "the holder did not hold the clipboard: $(cat "$work/status")"
[ "$(wl-paste -l | sort | tr '\n' ' ')" = "image/bmp image/png " ] ||
  fail "the clipboard offers $(wl-paste -l | tr '\n' ' ')"
paste_type image/png | cmp -s - "$work/small.png" || fail "image/png is not the bytes given"
paste_type image/bmp | cmp -s - "$work/small.bmp" || fail "image/bmp is not the bytes given"
paste_type text/plain >/dev/null 2>&1 && fail "a type it was not given was answered"
check_detached
# Another program's copy ends it.
printf x | wl-copy || fail "wl-copy cannot copy"
poll _holder_gone || fail "the holder did not end when another program copied"
[ "$(wl-paste -n)" = x ] || fail "the other program's copy is not on the clipboard"

# A large picture. A reader that stops after the first bytes (wl-paste into a pipe nobody reads)
# keeps its transfer waiting, and meanwhile two others get every byte.
start_holder "$work/large.stream" --wayland
grep -qx held "$work/status" || fail "the holder did not hold the large picture: $(cat "$work/status")"
mkfifo "$work/stalled"
paste_type image/png >"$work/stalled" &
pids+=("$!")
exec 8<"$work/stalled"
head -c 1 <&8 >/dev/null || fail "the stalled reader got nothing"
paste_type image/png | cmp -s - "$work/large.png" || fail "the large image/png is not the bytes given"
paste_type image/png | cmp -s - "$work/large.png" || fail "the large image/png is not given a second time"
exec 8<&-

# The holder ends with the compositor: a second headless sway of its own, then stopped.
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config /dev/null >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
_second_display() { ls "$XDG_RUNTIME_DIR" | grep -v "^$WAYLAND_DISPLAY\$" | grep -m1 '^wayland-[0-9]*$'; }
poll _second_display >/dev/null || fail "a second sway did not start: $(cat "$work/sway.log")"
second=$(_second_display)
[ "$(WAYLAND_DISPLAY=$second wl-paste -l 2>/dev/null)" = "" ] || fail "the second sway's clipboard is not empty"
WAYLAND_DISPLAY=$second start_holder "$work/small.stream" --wayland
grep -qx held "$work/status" || fail "the holder did not hold the second sway's clipboard: $(cat "$work/status")"
WAYLAND_DISPLAY=$second paste_type image/png | cmp -s - "$work/small.png" ||
  fail "the second sway's clipboard does not hold the picture"
kill "$sway_pid"
poll _holder_gone || fail "the holder did not end with the compositor"
exit 0
