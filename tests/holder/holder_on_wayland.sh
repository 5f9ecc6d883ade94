#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard holder on Wayland, inside tests/support/wayland_session.sh (headless sway, which
# offers data control), read by wl-paste: it offers exactly the formats given and serves each one's
# bytes, a picture far larger than a pipe too, and a reader that stops reading holds up no other;
# it detaches from the program's terminal and session; it ends when another program copies, or
# when the compositor goes away; where the compositor offers no data control it says so and ends.
#   holder_on_wayland.sh HOLDER SOURCE_DIR
set -u
holder=${1:?path of the clipboard holder}
root=${2:?source folder}
source "$root/tests/holder/holder.bash"
[ -n "${WAYLAND_DISPLAY:-}" ] ||
  { echo "FAIL: not inside the Wayland session (run through tests/support/wayland_session.sh)"; exit 1; }

paste_type() { wl-paste -n -t "$1"; }

make_pictures

# A small picture in two formats.
start_holder "$work/small.stream" --wayland
grep -qx held "$work/status" || fail "the holder did not hold the clipboard: $(cat "$work/status")"
[ "$(wl-paste -l | sort | tr '\n' ' ')" = "image/bmp image/png " ] ||
  fail "the clipboard offers $(wl-paste -l | tr '\n' ' ')"
check_small_served paste_type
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
check_large_served paste_type
exec 8<&-

# A compositor without data control: the holder says so and ends.
# shellcheck disable=SC2046 # the flags are separate words
cc -O1 -o "$work/seat_only_compositor" "$root/tests/holder/seat_only_compositor.c" \
  $(pkg-config --cflags --libs wayland-server) || fail "cannot build the seat-only compositor"
"$work/seat_only_compositor" >"$work/seat_only.log" 2>&1 &
pids+=("$!")
poll grep -q '^wayland-' "$work/seat_only.log" || fail "no seat-only compositor: $(cat "$work/seat_only.log")"
WAYLAND_DISPLAY=$(head -1 "$work/seat_only.log") start_holder "$work/small.stream" --wayland
grep -qx 'the clipboard holder could not take the clipboard: the Wayland compositor offers no data control to keep it' \
  "$work/status" || fail "the holder did not say that there is no data control: $(cat "$work/status")"
poll _holder_gone || fail "the holder did not end without data control"

# The holder ends with the compositor: a second headless sway of its own, then stopped.
displays() { ls "$XDG_RUNTIME_DIR" | grep '^wayland-[0-9]*$'; }
displays >"$work/displays.before"
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config /dev/null >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
_second_display() { displays | grep -vxF -f "$work/displays.before" | grep -m1 .; }
# Up once its IPC answers with its seat.
_second_sway_up() {
  swaymsg -s "$XDG_RUNTIME_DIR/sway-ipc.$(id -u).$sway_pid.sock" -t get_seats 2>/dev/null | grep -q seat0 &&
    _second_display >/dev/null
}
poll _second_sway_up || fail "a second sway did not start: $(cat "$work/sway.log")"
second=$(_second_display)
[ "$(WAYLAND_DISPLAY=$second wl-paste -l 2>/dev/null)" = "" ] || fail "the second sway's clipboard is not empty"
WAYLAND_DISPLAY=$second start_holder "$work/small.stream" --wayland
grep -qx held "$work/status" || fail "the holder did not hold the second sway's clipboard: $(cat "$work/status")"
WAYLAND_DISPLAY=$second paste_type image/png | cmp -s - "$work/small.png" ||
  fail "the second sway's clipboard does not hold the picture"
kill "$sway_pid"
poll _holder_gone || fail "the holder did not end with the compositor"
exit 0
