#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --pointer draws the pointer's picture where the pointer is, and changes nothing elsewhere;
# --delay waits before the capture, which then shows the screen as it is after the wait.
source "$(dirname "$0")/lib.bash"
mkdir -p "$work/out"

# Runs tolvane with "$@"; it must end with 0 and say nothing of its own (the toolkit may note its
# environment).
script_capture() {
  (cd "$root" && exec timeout 60 "$exe" "$@") >"$work/stdout" 2>"$work/stderr"
  local status=$?
  [ "$status" -eq 0 ] || fail "tolvane $*: status $status: $(cat "$work/stderr")"
  ! grep -q '^tolvane:' "$work/stderr" || fail "tolvane $* said: $(cat "$work/stderr")"
}

# At two places, the capture differs from the screen only in a pointer-sized box at the pointer:
# no more than 32 pixels from it to the right and below, 16 to the left and above (a pointer's
# picture reaches from its hotspot mostly right and down).
for at in "300 200" "901 555"; do
  read -r px py <<<"$at"
  xdotool mousemove "$px" "$py"
  still_screen "$work/screen.xwd"
  script_capture --capture full-screen --pointer --output "$work/out/pointer.png"
  read -r bx by bw bh < <(pixels difference-box "$work/out/pointer.png" "$work/screen.xwd")
  [ "$bx" != none ] || fail "the pointer at $px, $py was not drawn"
  ((bx >= px - 16 && by >= py - 16 && bx + bw <= px + 33 && by + bh <= py + 33 && bw >= 3 && bh >= 3)) ||
    fail "the pointer at $px, $py was drawn over $bw x $bh at $bx, $by"
  # The same with a region around the pointer, in the region's own pixels.
  script_capture --capture region --region "100x100+$((px - 50))+$((py - 50))" --pointer \
    --output "$work/out/region.bmp"
  pixels picture-part "$work/out/region.bmp" "$work/out/pointer.png" $((px - 50)) $((py - 50)) 100 100 ||
    fail "the region's pointer is not where the full screen has it"
done

# --delay: the capture shows a window that appeared during the wait.
xdotool mousemove $((screen_width - 1)) 0
began=$(date +%s%N)
(cd "$root" && exec timeout 60 "$exe" --capture full-screen --delay 4 --output "$work/out/delayed.bmp") \
  >"$work/stdout" 2>"$work/stderr" &
capture_pid=$!
helper_pids+=("$capture_pid")
start_logo
still_screen "$work/screen.xwd"
settled=$(( ($(date +%s%N) - began) / 1000000 ))
((settled < 3500)) || fail "the screen took ${settled} ms to settle, too long to tell the delay (machine overloaded?)"
wait "$capture_pid"
status=$?
ended=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$status" -eq 0 ] || fail "--delay 4: status $status: $(cat "$work/stderr")"
((ended >= 4000)) || fail "--delay 4 ended after $ended ms"
pixels screen-part "$work/out/delayed.bmp" "$work/screen.xwd" 0 0 "$screen_width" "$screen_height" ||
  fail "the delayed capture is not the screen as it was after the wait"
